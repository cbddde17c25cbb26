#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing,
# then fetches the face embedding model when the shared folder lacks it
# (fetch_face_model.sh).  Quiet and quick when everything is already there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# A line "NAME no-recommends" installs NAME without the packages it recommends.
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | sed 's/\s*$//' | grep -v '^$')
missing=() bare=()
for line in "${wanted[@]}"; do
  read -r p flag <<<"$line"
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] && continue
  if [ "${flag:-}" = no-recommends ]; then bare+=("$p"); else missing+=("$p"); fi
done
if [ $((${#missing[@]} + ${#bare[@]})) -gt 0 ]; then
  echo "setup: installing $((${#missing[@]} + ${#bare[@]})) package(s): ${missing[*]} ${bare[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
  [ ${#bare[@]} -eq 0 ] || $SUDO apt-get install -y -qq --no-install-recommends "${bare[@]}" >/dev/null
  echo "setup: done"
fi
exec bash "$here/fetch_face_model.sh"
