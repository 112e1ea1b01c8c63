#!/usr/bin/env bash
# Converts Debian's GCIDE dictionary (package dict-gcide) into a Lumaro dictionary file
# for the benchmarks: one "headword:definition" line per headword, CR LF, the whole list
# repeated until the file reaches the target size.
#
#   scripts/make-gcide.sh [OUTPUT [TARGET_BYTES [VARY_KEYS]]]
#
# OUTPUT defaults to build-bench/bench-data/gcide150.txt, TARGET_BYTES to 150000000.
# VARY_KEYS 1 gives each repetition of the list keys of its own: repetition n (from 1 on)
# appends " n" to every headword, digits that no letter search finds, so that a key search
# meets as many different keys as the file has lines. The default 0 repeats them unchanged.
# The output is deterministic: the same package gives the same bytes.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:-$repo/build-bench/bench-data/gcide150.txt}"
target_bytes="${2:-150000000}"
vary_keys="${3:-0}"
source_dir=/usr/share/dictd

"$repo/scripts/install-missing.sh" dict-gcide
command -v python3 >/dev/null || "$repo/scripts/install-missing.sh" python3

mkdir -p "$(dirname "$output")"
partial="$output.partial"
python3 - "$source_dir/gcide.index" "$source_dir/gcide.dict.dz" "$partial" "$target_bytes" "$vary_keys" <<'EOF'
import gzip
import re
import sys

index_path, dict_path, output_path = sys.argv[1], sys.argv[2], sys.argv[3]
target_bytes, vary_keys = int(sys.argv[4]), sys.argv[5] == "1"

# Values stay well inside the line reader's 4096 characters and near the length of a
# typical dictionary entry; longer definitions are cut at a word boundary.
MAX_VALUE = 500

BASE64 = {c: i for i, c in enumerate(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")}


def decode_number(text):
    value = 0
    for c in text:
        value = value * 64 + BASE64[c]
    return value


text = gzip.open(dict_path).read()

# One entry per headword, in index order; a headword listed several times (noun, verb...)
# gets all its definitions, in the order the index lists them.
definitions = {}
with open(index_path, "rb") as index:
    for line in index:
        fields = line.rstrip(b"\n").split(b"\t")
        if len(fields) != 3 or fields[0].startswith(b"00-"):  # 00-... describe the database
            continue
        headword = re.sub(rb"[:\x00-\x1f]", b"", fields[0])
        if not headword:
            continue
        offset, length = decode_number(fields[1]), decode_number(fields[2])
        definitions.setdefault(headword, []).append(text[offset:offset + length])

whitespace = re.compile(rb"[\x00-\x20]+")
lines = []
for headword, parts in definitions.items():
    value = b" ".join(whitespace.sub(b" ", part).strip() for part in parts)
    if len(value) > MAX_VALUE:
        cut = value.rfind(b" ", 0, MAX_VALUE + 1)
        value = value[:cut if cut > MAX_VALUE // 2 else MAX_VALUE]
    lines.append((headword, b":" + value + b"\r\n"))

written = 0
repetition = 0
with open(output_path, "wb") as out:
    while written < target_bytes:
        suffix = b" %d" % repetition if vary_keys and repetition > 0 else b""
        for headword, rest in lines:
            line = headword + suffix + rest
            out.write(line)
            written += len(line)
            if written >= target_bytes:
                break
        repetition += 1
EOF
mv "$partial" "$output"
echo "$output: $(wc -l <"$output") entries, $(stat -c %s "$output") bytes"
