NumberOfEntries=2000000000
file2000000000=http://example.org/last
FILE3=
title7=orphan
[other]
File9=x
