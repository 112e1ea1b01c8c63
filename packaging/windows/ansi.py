# Writes a UTF-8 text file in Windows-1252, the ANSI code page of Western Europe, its letters
# composed first (an e and a combining acute accent become one é), so that every letter the code
# page has is kept. Fails on a letter it lacks.
#   python3 ansi.py <UTF-8 file> <Windows-1252 file>
import sys
import unicodedata

with open(sys.argv[1], encoding="utf-8", newline="") as source:
    text = unicodedata.normalize("NFC", source.read())
with open(sys.argv[2], "wb") as target:
    target.write(text.encode("cp1252"))
