#!/bin/sh
# Prints the COMMANDS section of the tarselctl manual page for help2man (--include): the help of
# each command, as "tarselctl COMMAND --help" gives it, so that the page never says otherwise.
# Usage: man-commands.sh TARSELCTL
set -eu
ctl=$1
echo "[COMMANDS]"
# The command names: the lines between "commands:" and the next blank line of the main help.
for c in $("$ctl" --help | sed -n '/^commands:$/,/^$/p' | awk 'NF && $1 != "commands:" {print $1}'); do
    echo ".SS $c"
    # The command's own part (the shared options follow "shared options:"), as preformatted text;
    # roff's escape character and leading dots and quotes are made literal.
    echo ".nf"
    "$ctl" "$c" --help | sed -n '/^shared options:$/q;p' | sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
    echo ".fi"
done
