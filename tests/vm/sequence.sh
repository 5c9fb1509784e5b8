#!/bin/sh
# The command sequences of the real-kernel test, run twice with the same binary and products:
#   sequence.sh sim  OUT   on the build machine, every command with --sim=OUT/<case>/state;
#   sequence.sh uhid OUT   in the virtual machine, with the emulators bridged into the kernel by
#                          `tarselctl sim uhid` and every other command without --sim (hidraw, udev).
# Each step leaves OUT/<case>/<step>.out, .err and .rc; the emulator folder is copied to
# OUT/<case>/after once the sequence is through (before the fault steps). check.sh compares the two
# trees. POSIX sh: the virtual machine has only busybox.
#
# Environment: TARSELCTL (the binary), PRODUCTS (folder holding data/ and products/ of the tree).
set -u
mode=$1
out=$2
mkdir -p "$out"

bridge_pid=
case_name=
dir=
simopt=

# Waits until FILE has at least N lines matching PATTERN (grep -E), at most about 20 s. The file
# of a command just started in the background may not be there yet: that counts as no line.
count_lines() {
    n=$(grep -cE "$2" "$1" 2>/dev/null)
    echo "${n:-0}"
}
wait_lines() {
    tries=0
    while [ "$(count_lines "$1" "$2")" -lt "$3" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 400 ]; then
            echo "timed out waiting for $3 line(s) '$2' in $1" >>"$dir/timeouts"
            return 1
        fi
        sleep 0.05
    done
}

# begin CASE PRODUCT [DEVICE...]: a fresh emulator folder and user data folder; in the virtual
# machine the bridge of the named emulators (all of the product when none).
begin() {
    case_name=$1
    product=$2
    shift 2
    dir=$out/$case_name
    mkdir -p "$dir"
    cut -d' ' -f1 /proc/uptime >"$dir/started"
    state=$dir/state
    data=$dir/data
    if [ "$mode" = sim ]; then
        simopt=--sim=$state
        return
    fi
    simopt=
    before=$(ls /sys/class/hidraw 2>/dev/null | wc -l)
    devs=
    for d in "$@"; do devs="$devs --device $d"; done
    # shellcheck disable=SC2086
    "$TARSELCTL" --program-dir "$product" sim uhid $devs --sim="$state" >"$dir/bridge.log" 2>&1 &
    bridge_pid=$!
    wait_lines "$dir/bridge.log" '^ready' 1 || return 1
    made=$(grep -c 'kernel HID device$' "$dir/bridge.log")
    tries=0
    while [ "$(ls /sys/class/hidraw | wc -l)" -lt $((before + made)) ] && [ $tries -lt 400 ]; do
        tries=$((tries + 1))
        sleep 0.05
    done
    udevadm settle
}

end_case() {
    cut -d' ' -f1 /proc/uptime >"$dir/ended"
    if [ -n "$bridge_pid" ]; then
        kill -TERM "$bridge_pid"
        wait "$bridge_pid"
        bridge_pid=
        udevadm settle
    fi
}

ctl() {
    "$TARSELCTL" --program-dir "$product" --data-dir "$data" $simopt "$@"
}

# step NAME ARGS...: one tarselctl command, its output kept.
step() {
    name=$1
    shift
    ctl "$@" >"$dir/$name.out" 2>"$dir/$name.err"
    echo $? >"$dir/$name.rc"
}

# The emulator folder as the sequence left it.
snapshot() {
    mkdir -p "$dir/after"
    cp "$state"/*.state "$state/wire.log" "$dir/after/"
}

# watch CONTROL...: `devices --watch` in the background while the emulators are driven from outside
# through their control channel; each control line is "COMMAND ARGS | PATTERN COUNT" and waits until
# the watcher printed COUNT lines matching PATTERN in all.
watch() {
    # shellcheck disable=SC2086
    "$TARSELCTL" --program-dir "$product" --data-dir "$data" $simopt devices --watch >"$dir/watch.out" \
        2>"$dir/watch.err" &
    watch_pid=$!
    wait_lines "$dir/watch.out" '^watching' 1
    while [ $# -gt 0 ]; do
        command=${1%% | *}
        expect=${1#* | }
        # shellcheck disable=SC2086
        "$TARSELCTL" --program-dir "$product" --sim="$state" sim $command >>"$dir/watch.control" 2>&1
        wait_lines "$dir/watch.out" "${expect% *}" "${expect##* }"
        shift
    done
    kill -TERM "$watch_pid"
    wait "$watch_pid"
    echo $? >"$dir/watch.rc"
}

# fault NAME "FAULT" COMMAND...: the command with a fault armed on the emulator (then cleared).
fault() {
    name=$1
    armed=$2
    shift 2
    # shellcheck disable=SC2086
    "$TARSELCTL" --program-dir "$product" --sim="$state" sim fault $armed >/dev/null 2>&1
    step "$name" "$@"
    "$TARSELCTL" --program-dir "$product" --sim="$state" sim fault clear >/dev/null 2>&1
}

# uaccess: in the virtual machine, which hidraw nodes udev tagged "uaccess" (by vendor:product).
uaccess() {
    [ "$mode" = uhid ] || return 0
    for node in /sys/class/hidraw/*; do
        n=${node##*/}
        id=$(sed -n 's/^HID_ID=0003:0000\(....\):0000\(....\)$/\1:\2/p' "$node/device/uevent")
        if SYSTEMD_PAGER=cat udevadm info --query=property --name="/dev/$n" | grep -q '^\(CURRENT_\)\?TAGS=.*:uaccess:'; then
            echo "$id $n uaccess"
        else
            echo "$id $n -"
        fi
    done >"$dir/uaccess"
}

P=$PRODUCTS/data/products

# The combination product: the mouse (MsFw 0x12), the Tolm keyboard, the pad, the Pirn key-switch
# keyboard and its switch channel.
begin combo "$P/desk-combo"
step devices devices --json
step read read --json
step apply apply
step set-dpi set dpi --level 1 --dpi 800 --apply
step apply-kb apply --device kb
step apply-pad apply --device pad
step switch-on mode --switch-keys on
step switch-off mode --switch-keys off
step mode-2 mode 2
snapshot
uaccess
watch "press dpi-up vesk | ^report vesk notify 1" \
    "press key-5b kbsw | ^report keyboard monitor 1" \
    "unplug vesk | ^removal .*PID_1007 3" \
    "plug vesk | ^arrival .*PID_1007 3" \
    "press dpi-down vesk | ^report vesk notify 2" \
    "unplug pad | ^removal .*PID_0050 1" \
    "plug pad | ^arrival .*PID_0050 1"
fault fault-noanswer "noanswer 20 vesk" read
fault fault-short "short 20 vesk" read
fault fault-wrong "wrong 20 vesk" read
fault fault-apply "wrong 20 vesk after 12" apply
fault fault-kb "noanswer 20 kb after 2" apply --device kb
fault fault-pad "short 20 pad" apply --device pad
fault fault-pirn "wrong 20 pirn" mode --switch-keys on
end_case

# The type-4 mouse: data report 6, notification variant A.
begin type4 "$P/vesk-type4"
step devices devices --json
step read read --json
step apply apply
step set-dpi set dpi --level 1 --dpi 800 --apply
snapshot
watch "press dpi-up | ^report vesk notify 1" "press rate | ^report vesk notify 2"
fault fault-wrong "wrong 20 vesk" read
end_case

# The other mouse variants: lighting encodings and general blocks of their own.
for product in vesk-3606 vesk-signature vesk-twozone; do
    begin "$product" "$P/$product"
    step devices devices --json
    step read read --json
    step apply apply
    step set-dpi set dpi --level 1 --dpi 800 --apply
    snapshot
    end_case
done

# A device the project's rules do not name: the pad with another product id.
stranger=$out/stranger-product
mkdir -p "$stranger"
sed 's/^PID=0x0050/PID=0x0051/' "$P/lit-pad/cfg.ini" >"$stranger/cfg.ini"
cp "$P/lit-pad/text.xml" "$stranger/text.xml"
begin stranger "$stranger"
step devices devices --json
uaccess
end_case
