#!/usr/bin/env bash
# Installs what is missing, builds and starts Stripwise. Arguments are files to open.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/tools/install-deps.sh"
"$top/tools/build.sh"
exec "${STRIPWISE_BUILD_DIR:-$top/build}/bin/stripwise" "$@"
