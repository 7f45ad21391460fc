<title>,</title>,<author>,</author>,<date>,</date>
