#!/bin/sh
# Compares what sequence.sh left through the kernel (GOT, uhid mode) with what it left through
# --sim (REF), one line per check, then "N passed, M failed". Exit status 1 when a check failed.
#   check.sh REF GOT
# POSIX sh.
set -u
ref=$1
got=$2
passed=0
failed=0
work=${TMPDIR:-/tmp}/vm-check.$$
mkdir -p "$work"

ok() {
    passed=$((passed + 1))
    echo "ok - $1"
}

fail() {
    failed=$((failed + 1))
    echo "FAIL - $1"
    if [ -n "${2:-}" ] && [ -s "$2" ]; then head -n 30 "$2" | sed 's/^/    /'; fi
}

# The only words the transports may differ in: where the devices are ("emulated, DIR" or "hidraw"),
# the nodes behind the names and paths, and the times of the wire log.
norm() {
    sed -e 's/emulated, [^)"]*/hidraw/g' -e 's/#sim-[a-z]*/#NODE/g' -e 's/#hidraw[0-9]*/#NODE/g' "$@"
}

# One line per collection of `devices --json`: interface name, number, page, usage, lengths, family
# and product, in sorted order (the kernel numbers the nodes in the order they came).
collections() {
    norm "$1" | awk '
        /"name":/ { n = $2 }
        /"interface":/ { i = $2 }
        /"product":/ { p = $0; sub(/.*"product": /, "", p) }
        /"usagePage":/ { c = $2 }
        /"usage":/ { c = c " " $2 }
        /"inputLen":/ { c = c " " $2 }
        /"outputLen":/ { c = c " " $2 }
        /"featureLen":/ { c = c " " $2 }
        /"family":/ { f = $0; sub(/.*"family": /, "", f); print n, i, c, f, p }' | sort
}

same() { # same NAME FILE-REF FILE-GOT: the texts (already normalised) agree
    if cmp -s "$2" "$3"; then ok "$1"; else
        diff "$2" "$3" >"$work/diff" 2>&1
        fail "$1" "$work/diff"
    fi
}

# step CASE STEP TITLE: exit status, output and messages of one command agree after norm.
step() {
    for part in rc out err; do
        norm "$ref/$1/$2.$part" >"$work/ref.$part" 2>/dev/null || : >"$work/ref.$part"
        norm "$got/$1/$2.$part" >"$work/got.$part" 2>/dev/null || : >"$work/got.$part"
    done
    cat "$work/ref.rc" "$work/ref.out" "$work/ref.err" >"$work/ref.all"
    cat "$work/got.rc" "$work/got.out" "$work/got.err" >"$work/got.all"
    if [ ! -e "$got/$1/$2.rc" ]; then
        fail "$1: $3 (did not run)"
    else
        same "$1: $3 (exit $(cat "$got/$1/$2.rc"), output as through --sim)" "$work/ref.all" "$work/got.all"
    fi
}

# state CASE: each emulator's memory and plug state byte for byte, and the wire logs without times.
state() {
    for f in "$ref/$1/after"/*.state; do
        [ -e "$f" ] || { fail "$1: no emulator state through --sim"; return; }
        name=${f##*/}
        if [ -e "$got/$1/after/$name" ] && cmp -s "$f" "$got/$1/after/$name"; then
            ok "$1: emulator state $name byte for byte as through --sim"
        else
            diff "$f" "$got/$1/after/$name" >"$work/diff" 2>&1
            fail "$1: emulator state $name differs from --sim" "$work/diff"
        fi
    done
    cut -d' ' -f2- "$ref/$1/after/wire.log" >"$work/ref.wire"
    cut -d' ' -f2- "$got/$1/after/wire.log" >"$work/got.wire" 2>/dev/null || : >"$work/got.wire"
    same "$1: wire log ($(wc -l <"$work/ref.wire") lines) as through --sim" "$work/ref.wire" "$work/got.wire"
}

devices() {
    collections "$ref/$1/devices.out" >"$work/ref.col"
    collections "$got/$1/devices.out" >"$work/got.col"
    if [ -s "$work/got.col" ] && grep -q '"transport": "hidraw"' "$got/$1/devices.out"; then
        same "$1: devices through hidraw: $(wc -l <"$work/got.col") collections with interfaces and report lengths" \
            "$work/ref.col" "$work/got.col"
    else
        fail "$1: devices found no interface through hidraw" "$got/$1/devices.err"
    fi
}

# watch CASE: the events and reports the watcher printed, as a set (the kernel may order the
# interfaces of one device differently), and all of them seen.
watch() {
    norm "$ref/$1/watch.out" | grep -E '^(watching|arrival|removal|report)' | sort >"$work/ref.watch"
    norm "$got/$1/watch.out" | grep -E '^(watching|arrival|removal|report)' | sort >"$work/got.watch"
    if [ -s "$got/$1/timeouts" ]; then
        cat "$got/$1/timeouts" "$got/$1/watch.control" "$got/$1/watch.err" >"$work/watch.why" 2>/dev/null
        fail "$1: devices --watch missed events" "$work/watch.why"
    fi
    same "$1: devices --watch: $(grep -c '^arrival' "$work/got.watch") arrivals, $(grep -c '^removal' \
        "$work/got.watch") removals through udev, $(grep -c '^report' "$work/got.watch") reports through hidraw" \
        "$work/ref.watch" "$work/got.watch"
}

uaccess() { # uaccess CASE WANT: every node of the case tagged (WANT=uaccess) or none (WANT=-)
    if [ ! -s "$got/$1/uaccess" ]; then
        fail "$1: no hidraw node to look at"
    elif awk -v w="$2" '$3 != w { bad = 1 } END { exit bad }' "$got/$1/uaccess"; then
        ok "$1: udevadm info: $(wc -l <"$got/$1/uaccess") hidraw node(s) $( [ "$2" = - ] && echo without || echo with) the uaccess tag"
    else
        fail "$1: uaccess tags not as the rules say" "$got/$1/uaccess"
    fi
}

devices combo
step combo read "read --json"
step combo apply "apply"
step combo set-dpi "set dpi --level 1 --dpi 800 --apply"
step combo apply-kb "apply --device kb"
step combo apply-pad "apply --device pad"
step combo switch-on "mode --switch-keys on (key-switch keyboard)"
step combo switch-off "mode --switch-keys off (key-switch keyboard)"
step combo mode-2 "mode 2"
state combo
uaccess combo uaccess
watch combo
step combo fault-noanswer "fault noanswer on the mouse: read"
step combo fault-short "fault short on the mouse: read"
step combo fault-wrong "fault wrong on the mouse: read"
step combo fault-apply "fault wrong in the middle of an apply"
step combo fault-kb "fault noanswer on the keyboard: apply --device kb"
step combo fault-pad "fault short on the pad: apply --device pad"
step combo fault-pirn "fault wrong on the key-switch keyboard: mode --switch-keys on"

devices type4
step type4 read "read --json"
step type4 apply "apply"
step type4 set-dpi "set dpi --level 1 --dpi 800 --apply"
state type4
watch type4
step type4 fault-wrong "fault wrong on the mouse: read"

for c in vesk-3606 vesk-signature vesk-twozone; do
    devices $c
    step $c read "read --json"
    step $c apply "apply"
    step $c set-dpi "set dpi --level 1 --dpi 800 --apply"
    state $c
done

devices stranger
uaccess stranger -

for d in "$got"/*/; do
    [ -e "$d/started" ] && [ -e "$d/ended" ] || continue
    awk -v c="$(basename "$d")" -v a="$(cat "$d/started")" -v b="$(cat "$d/ended")" \
        'BEGIN { printf "# %s took %.1f s\n", c, b - a }'
done
rm -rf "$work"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
