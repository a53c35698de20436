File1=media/a b#c.flac
Title1=One
Length1=-1
File2=http://example.org/s#t=1:15
Title2=Two
NumberOfEntries=2
Version=2
