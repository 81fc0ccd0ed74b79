#!/bin/sh
# The repository fetches nothing from a package registry by address: no text file
# names a registry's host (packages come from apt by name; the font and symbols
# are shipped in resources/, each with its licence beside it).
# Usage: repository-test.sh <source folder>
set -eu
cd "$1"
status=0
# The hosts are written with [.] so that this file does not name them itself.
hosts='registry[.]npmjs[.]org|npmjs[.]com|registry[.]yarnpkg[.]com|pypi[.]org|pythonhosted[.]org|crates[.]io|rubygems[.]org|proxy[.]golang[.]org'
if [ -d .git ] || [ -f .git ]; then
  named="$(git ls-files -z | xargs -0 grep -IlE "$hosts" || true)"
else
  named="$(grep -rIlE --exclude-dir='build*' "$hosts" . || true)"
fi
if [ -n "$named" ]; then
  echo "FAIL: these files name a package registry's host:"; echo "$named"; status=1
fi
for licence in resources/icons/LICENSE resources/fonts/LICENSE.txt; do
  [ -s "$licence" ] || { echo "FAIL: $licence is missing"; status=1; }
done
exit "$status"
