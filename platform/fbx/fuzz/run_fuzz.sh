#!/usr/bin/env bash
# Replays the seed corpus and the package's FBX files through the fuzzer,
# then fuzzes for a fixed time. New inputs go to a scratch folder.
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=${3:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
extra=()
[ -d /usr/share/assimp/models/FBX ] && extra+=(/usr/share/assimp/models/FBX /usr/share/assimp/models/FBX/embedded_ascii)
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 -timeout=10 -print_final_stats=1 \
  "$scratch" "$seeds" "${extra[@]}" 2>&1 | tail -n 25
