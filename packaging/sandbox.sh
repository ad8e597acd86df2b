# shellcheck shell=bash
# The sandbox that make-release's build steps and verify-release's readers of a download each
# start from (bubblewrap: namespaces of its own, made with no root): no network, no other
# process, no capability, and of this machine's files only the system's programs and libraries,
# read-only: /usr, and the top folders that lead there as the system has them. Each caller adds
# what its step must see.
# shellcheck disable=SC2034 # the caller's
sandbox=(bwrap --unshare-all --die-with-parent --cap-drop ALL --ro-bind /usr /usr)
for top in /bin /sbin /lib /lib32 /lib64 /libx32; do
    if [ -L "$top" ]; then
        sandbox+=(--symlink "$(readlink -- "$top")" "$top")
    elif [ -d "$top" ]; then
        sandbox+=(--ro-bind "$top" "$top")
    fi
done
unset top
