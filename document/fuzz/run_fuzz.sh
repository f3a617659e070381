#!/usr/bin/env bash
# Replays the seed corpus of documents through the fuzzer, then fuzzes for a
# fixed time. An input that allocates more than the limits below in one
# piece or in all fails the run: the open must stay bounded whatever the
# document says. New inputs go to a scratch folder.
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=${3:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len=4096 -timeout=10 \
  -print_final_stats=1 "$scratch" "$seeds" 2>&1 | tail -n 25
