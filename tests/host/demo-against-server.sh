#!/usr/bin/env bash
# The demo host against a maker server started on its own, as a person would run the two:
# every step must pass with only the hosts and the test CA to go on. The screens are walked
# in-process by the flow tests; here the story alone keeps the run short.
set -euo pipefail
server="$1" host="$2" out="$3"
rm -rf "$out"
mkdir -p "$out"
"$server" --env-file "$out/maker.env" >"$out/server.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
    grep -q QV_LOG_HOST "$out/maker.env" 2>/dev/null && break
    sleep 0.05
done
# shellcheck disable=SC1091
. "$out/maker.env"
"$host" demo --no-screens --out "$out/demo" --ca-file "$QV_CA_FILE" \
    --api-host "$QV_API_HOST" --login-host "$QV_LOGIN_HOST" --web-host "$QV_WEB_HOST" \
    --content-host "$QV_CONTENT_HOST" --device-api-host "$QV_DEVICE_API_HOST" --log-host "$QV_LOG_HOST"
