#!/usr/bin/env bash
# The windowed figures (idle CPU, longest opening frame, memory) under Xvfb; see windowed.py.
exec python3 "$(dirname "$0")/windowed.py" "$@"
