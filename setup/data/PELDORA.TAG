<chapter>,</chapter>,<page>,</page>,<note>,</note>
