<speaker>,</speaker>,<stage>,</stage>
