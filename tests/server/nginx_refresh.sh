#!/usr/bin/env bash
# The reference configuration server (server/mivo-config.conf) on nginx, on 127.0.0.1 with
# a certificate made here, and the console's refreshes against it through the SDK's libcurl
# client: what nginx serves is applied and stored, a restart starts on it, the next refresh
# asks with the stored copies' ETags and nginx's 304 keeps them, and a changed file is taken.
#   nginx_refresh.sh MIVO_CONSOLE SOURCE_DIR
# Exits 77 (skipped) when nginx is not installed (scripts/deps test installs it).
set -euo pipefail
console=$1
source_dir=$2

nginx=$(command -v nginx || true)
[ -n "$nginx" ] || { [ -x /usr/sbin/nginx ] && nginx=/usr/sbin/nginx; }
if [ -z "$nginx" ]; then
  echo "nginx_refresh: nginx is not installed (scripts/deps test installs it); skipped"
  exit 77
fi

work=$(mktemp -d)
nginx_pid=
cleanup() {
  if [ -n "$nginx_pid" ]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# nginx's workers read the files under its own user when it runs as root.
chmod 755 "$work"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
mkdir "$work/www"
# The asset's channel (gp), so that the stored copy is used at the next start.
served_gb() {
  printf '{"appname":"%s","appdesc":"Served by nginx.","channel":"gp","debug":false,"uselocal":true,"base_application_id":"com.example.thirstytree"}\n' "$1"
}
served_gb "Thirsty Tree (served)" >"$work/www/gbcfg.json"
cat >"$work/www/adcfg.json" <<'JSON'
{"vendorList":[{"name":"Admob","appid":"admob"}],
 "placeList":[{"name":"served_it","type":"Interstitial","playModel":"Priority","launchTime":0,"show":true,
   "adList":[{"source":"Admob","adid":"ca-app-pub-3940256099942544/1033173712","loadSecond":0,"showTimes":0}]}]}
JSON
chmod -R a+rX "$work/www"

# The shipped server block, on the loopback and on the test's files; the rest as shipped.
site() {
  sed -e "s|listen 443 ssl;|listen 127.0.0.1:$1 ssl;|" -e '/listen \[::\]:443 ssl;/d' \
    -e "s|/etc/ssl/mivo/config.example.com.pem|$work/cert.pem|" \
    -e "s|/etc/ssl/mivo/config.example.com.key|$work/key.pem|" \
    -e "s|/srv/mivo/config|$work/www|g" "$source_dir/server/mivo-config.conf"
}
user_line=
[ "$(id -u)" -ne 0 ] || user_line="user $(id -un) $(id -gn);"
start_nginx() {
  local port=$1
  site "$port" >"$work/site.conf"
  grep -q "listen 127.0.0.1:$port ssl;" "$work/site.conf" || { echo "nginx_refresh: the server block has no 'listen 443 ssl;'"; exit 1; }
  cat >"$work/nginx.conf" <<CONF
$user_line
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 64; }
http {
    log_format mivo '\$request \$status \$body_bytes_sent if-none-match=\$http_if_none_match';
    access_log $work/access.log mivo;
    client_body_temp_path $work/body; proxy_temp_path $work/proxy; fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi; scgi_temp_path $work/scgi;
    include $work/site.conf;
}
CONF
  : >"$work/error.log"
  "$nginx" -p "$work" -c "$work/nginx.conf" -g 'daemon off;' &
  nginx_pid=$!
  for _ in $(seq 50); do
    if ! kill -0 "$nginx_pid" 2>/dev/null; then
      wait "$nginx_pid" 2>/dev/null || true
      nginx_pid=
      return 1
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}
port=
for _ in $(seq 20); do
  candidate=$((20000 + RANDOM % 30000))
  if start_nginx "$candidate"; then port=$candidate; break; fi
  grep -q "Address already in use" "$work/error.log" || { cat "$work/error.log"; echo "nginx_refresh: nginx did not start"; exit 1; }
done
[ -n "$port" ] || { echo "nginx_refresh: no free port for nginx"; exit 1; }
echo "nginx_refresh: nginx $("$nginx" -v 2>&1 | sed 's|.*/||') on https://127.0.0.1:$port"

run_console() {
  "$console" --data "$work/data" --keep-data "$@"
}

# 1. A fresh install on its assets takes what nginx serves; a restart starts on it.
cat >"$work/first.mivo" <<SCRIPT
server 127.0.0.1:$port ca=$work/cert.pem
start
refresh
expect log info "MIVOMSG MIVOManager adver get remote config {*Thirsty Tree (served)*"
expect log info "MIVOMSG AdvertManager get remote config {*served_it*"
expect no log error
expect host setGBConfig
expect pref gbconfig "*Thirsty Tree (served)*"
expect pref adconfig "*served_it*"
expect pref gbconfig_etag '* "*"'
expect pref adconfig_etag '* W/"*"'
gbconfig appname
expect answer 'gbconfig appname = "Thirsty Tree (served)"'
placements
expect answer "placement served_it: Interstitial*"
restart
mark
gbconfig appname
expect answer 'gbconfig appname = "Thirsty Tree (served)"'
placements
expect answer "placement served_it: Interstitial*"
expect no answer "placement levelend_it*"
SCRIPT
# 2. Unchanged files: both asks are conditional, nginx answers 304, the copies stay.
cat >"$work/second.mivo" <<SCRIPT
server 127.0.0.1:$port ca=$work/cert.pem
start
mark
refresh
expect count 2 log info "*get remote config same with local (not modified)"
expect no host setGBConfig
expect no log error
expect pref gbconfig "*Thirsty Tree (served)*"
expect pref adconfig "*served_it*"
SCRIPT
# 3. A changed global configuration is taken; the unchanged ads are not sent again.
cat >"$work/third.mivo" <<SCRIPT
server 127.0.0.1:$port ca=$work/cert.pem
start
mark
refresh
expect log info "MIVOMSG MIVOManager adver get remote config {*Thirsty Tree (second edition)*"
expect host setGBConfig
expect log info "MIVOMSG AdvertManager get remote config same with local (not modified)"
expect pref gbconfig "*Thirsty Tree (second edition)*"
gbconfig appname
expect answer 'gbconfig appname = "Thirsty Tree (second edition)"'
SCRIPT

status=0
run_console "$work/first.mivo" || status=1
run_console "$work/second.mivo" || status=1
# Written beside and renamed over, as a publisher deploys; a time of its own gives it a new ETag.
served_gb "Thirsty Tree (second edition)" >"$work/www/gbcfg.json.new"
touch -d '+1 minute' "$work/www/gbcfg.json.new"
chmod a+r "$work/www/gbcfg.json.new"
mv "$work/www/gbcfg.json.new" "$work/www/gbcfg.json"
run_console "$work/third.mivo" || status=1

echo "nginx_refresh: what nginx answered:"
cat "$work/access.log"
# nginx writes a quote as \x22; "[!-]*" is any ETag, a gzipped answer's is weak (W/).
expected="POST /appserver/index.php/GetGBConfig HTTP/1.1 200 [1-9]* if-none-match=-
POST /appserver/index.php/GetADConfig HTTP/1.1 200 [1-9]* if-none-match=-
POST /appserver/index.php/GetGBConfig HTTP/1.1 304 0 if-none-match=[!-]*
POST /appserver/index.php/GetADConfig HTTP/1.1 304 0 if-none-match=W/*
POST /appserver/index.php/GetGBConfig HTTP/1.1 200 [1-9]* if-none-match=[!-]*
POST /appserver/index.php/GetADConfig HTTP/1.1 304 0 if-none-match=W/*"
lines=$(wc -l <"$work/access.log")
if [ "$lines" -ne 6 ]; then
  echo "nginx_refresh: FAIL: $lines requests reached nginx, not 6"
  status=1
else
  i=0
  while IFS= read -r want; do
    i=$((i + 1))
    got=$(sed -n "${i}p" "$work/access.log")
    # shellcheck disable=SC2053  # the expected line is a pattern
    if [[ "$got" != $want ]]; then
      echo "nginx_refresh: FAIL: request $i was answered \"$got\", not \"$want\""
      status=1
    fi
  done <<<"$expected"
fi
[ "$status" -eq 0 ] && echo "nginx_refresh: served, applied, stored; unchanged files answered 304 and kept"
exit "$status"
