#!/usr/bin/env bash
# A new designer's mistakes, each one line naming the designer's own file as
# typed: panelhost runs in a folder of the designer's with relative paths, and
# each row's first line of standard error is compared whole.
# Usage: refusals-test.sh RUN_WINE PREFIX PANELHOST.exe OUT_DIR
set -uo pipefail

run_wine=$1 prefix=$2 panelhost=$3 out=$4
rm -rf "$out"
mkdir -p "$out/mine/sub"
out=$(realpath "$out")
gauges=$(realpath "$(dirname "$panelhost")/gauges")
cp -r "$gauges" "$out/mine/g"
cd "$out/mine" || exit 1

cat >panel.cfg <<'EOF'
[Window00]
gauge00=climb!ZEL CLIMB, 0, 0
gauge01=talvik!talvik, 0, 200
EOF
cp panel.cfg panel.cfg-lines.txt
printf '[Window00]\ngauge00=clmb!ZEL CLIMB, 0, 0\n' >typo.cfg
printf '[Window00]\ngauge00=climb!ZEL CLIM, 0, 0\n' >sub/typo.cfg
printf 'panel panel.cfg\ncycles 1\nexpect snapshot nav.png matches ref/nav.png within 255\n' >stale.script
printf 'gauge modepanel!ZEL10 Autopilot Panel at 0,0\ncycles 1\nclick 60,27 in ZEL10 Autopilot Panel\n' \
    >spaces.script
cp g/climb.gau nav.png  # a file an earlier run might have left
cp g/climb.gau module.dll

fail=0
# args (one string, split on blanks; "_" stands for a blank inside an argument)
# | exit status | the first line of standard error, whole ("" for none)
check() {
    local args=() word
    for word in $1; do args+=("${word//_/ }"); done
    "$run_wine" "$prefix" "$panelhost" "${args[@]}" >/dev/null 2>"$out/err.raw"
    local status=$?
    tr -d '\r' <"$out/err.raw" >"$out/err"
    local first
    first=$(head -n 1 "$out/err")
    if [ "$status" != "$2" ] || [ "$first" != "$3" ]; then
        echo "refusals-test: panelhost $1"
        echo "  exit $status, wanted $2"
        echo "  got:    $first"
        echo "  wanted: $3"
        fail=1
    fi
}

holds='"climb", "engine", "modepanel", "talvik" and "throttlearm"'
check "run stale.script --gauges g" 1 \
    'panelhost: stale.script:3: no snapshot "nav.png" was taken before this line (a picture left from an earlier run is not compared)'
check "render typo.cfg --gauges g --out x.png" 1 \
    "panelhost: typo.cfg:2: unknown module \"clmb\": there is no g/clmb.gau; g holds $holds"
check "render typo.cfg --out x.png" 1 \
    "panelhost: typo.cfg:2: unknown module \"clmb\": there is no $gauges/clmb.gau; $gauges holds $holds"
check "render panel.cfg --gauges nowhere --out x.png" 1 \
    'panelhost: panel.cfg:2: unknown module "climb": there is no nowhere/climb.gau (there is no folder nowhere)'
check "render sub/typo.cfg --gauges g --out x.png" 1 \
    'panelhost: sub/typo.cfg:2: g/climb.gau has no gauge "ZEL CLIM"; its gauges are "ZEL CLIMB"'
check "inspect panel.cfg" 2 \
    'panelhost: panel.cfg: is not a module (a module file starts with "MZ"); panelhost render panel.cfg --out FILE.png draws a panel configuration'
check "render g/climb.gau --out x.png" 2 \
    'panelhost: g/climb.gau: is a module, not a panel configuration: panelhost render g/climb.gau "Gauge Name" --out FILE.png draws one of its gauges'
check "run g/climb.gau" 2 \
    'panelhost: g/climb.gau: is a module, not a script: panelhost render g/climb.gau "Gauge Name" --out FILE.png draws one of its gauges'
check "view panel.cfg ZEL_CLIMB" 2 \
    'panelhost: panel.cfg: is not a module (a module file starts with "MZ"); panelhost view panel.cfg shows a panel configuration'
check "run spaces.script --gauges g" 2 \
    'panelhost: spaces.script:3: expected end of line, found "Autopilot" (a gauge name with spaces goes in double quotes: "ZEL10 Autopilot Panel")'
check "run stale.script --set 65=1000fpm" 2 'panelhost: --set wants ID=VALUE, got "65=1000fpm"'
check "render panel.cfg --gauges g --set 99999=1 --out x.png" 0 \
    'panelhost: warning: --set 99999=1: no placed gauge reads variable 99999 and the model file does not know it; the nearest known: 629, 119 and 109'
check "render panel.cfg --gauges g --fail 99 --out x.png" 0 \
    'panelhost: warning: --fail 99: no placed gauge lists failure 99; they list 1 (autoflight panels) and 2 (instrument electrics)'
# Accepted: a panel by its content whatever its name, a module named .dll.
check "render panel.cfg-lines.txt --gauges g --out x.png" 0 ""
check "render module.dll ZEL_CLIMB --out x.png" 0 ""

# A wrong command line is followed by its own command's usage alone.
"$run_wine" "$prefix" "$panelhost" run stale.script --set 65=1000fpm 2>&1 >/dev/null | tr -d '\r' >"$out/usage"
sed -n 2p "$out/usage" | grep -q '^usage: panelhost run SCRIPT ' || { echo "refusals-test: no run usage: $(cat "$out/usage")"; fail=1; }
grep -q 'panelhost render' "$out/usage" && { echo "refusals-test: another command's usage: $(cat "$out/usage")"; fail=1; }

[ $fail -eq 0 ] && echo "refusals-test: all passed"
exit $fail
