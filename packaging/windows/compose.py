# Writes a UTF-8 text file with its letters composed (an e and a combining acute accent become
# one é), as Windows keyboards type them, so that a typed letter finds the samples' letters.
#   python3 compose.py <UTF-8 file> <composed UTF-8 file>
import sys
import unicodedata

with open(sys.argv[1], encoding="utf-8", newline="") as source:
    text = unicodedata.normalize("NFC", source.read())
with open(sys.argv[2], "w", encoding="utf-8", newline="") as target:
    target.write(text)
