#!/usr/bin/env bash
# Runs a fuzzer over the seeds kept in the repository, for as long as its options say. Inputs it
# finds go to a scratch folder that is removed afterwards, so the seeds are only ever read; an
# input that makes it fail is kept as ARTIFACT_PREFIX<kind>-<hash>.
#
# usage: run_fuzzer.sh FUZZER SEED_DIR ARTIFACT_PREFIX [libFuzzer options...]

set -euo pipefail
fuzzer=${1:?usage: run_fuzzer.sh FUZZER SEED_DIR ARTIFACT_PREFIX [options...]}
seeds=${2:?no seed folder}
artifacts=${3:?no artifact prefix}
shift 3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/sumdesk-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$(dirname "$artifacts")"
"$fuzzer" -artifact_prefix="$artifacts" "$@" "$scratch" "$seeds"
