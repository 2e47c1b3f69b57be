#!/usr/bin/env bash
# Runs the GoogleTest cases FILTER of BINARY as a throwaway unprivileged user: made here,
# removed on the way out with its folder. Fails when a case fails or any is skipped (the
# cases skip themselves only as root, so a skip here means they did not run).
#   scripts/lib/unprivileged-tests.sh BINARY FILTER
set -euo pipefail
binary=$1
filter=$2
user="wt-test-$$"
home=$(mktemp -d /tmp/watertree-unprivileged-XXXXXX)
cleanup() {
  userdel "$user" >/dev/null 2>&1 || true
  rm -rf "$home"
}
trap cleanup EXIT
useradd --system --no-create-home --home-dir "$home" --shell /usr/sbin/nologin "$user"
chmod 755 "$home"
cp "$binary" "$home/tests"
mkdir "$home/tmp"
chown -R "$user:" "$home/tmp"
echo "== $(basename "$binary") --gtest_filter=$filter as the unprivileged user $user"
output=$(setpriv --reuid="$user" --regid="$user" --clear-groups --reset-env \
  env TMPDIR="$home/tmp" HOME="$home" "$home/tests" --gtest_filter="$filter" --gtest_color=no 2>&1) || {
  echo "$output"
  exit 1
}
echo "$output" | grep -E '^\[ +(OK|SKIPPED|FAILED|PASSED) +\]' || true
if echo "$output" | grep -q '^\[  SKIPPED \]'; then
  echo "skipped as an unprivileged user: the cases did not run" >&2
  exit 1
fi
if ! echo "$output" | grep -qE '^\[  PASSED  \] [1-9][0-9]* test'; then
  echo "no case ran" >&2
  exit 1
fi
