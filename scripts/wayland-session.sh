# The pieces of a private headless Wayland session, sourced by the scripts
# that start one (scripts/with-wayland.sh: sway; scripts/with-gnome.sh: GNOME
# Shell). A session script runs three times: as the caller, then (as root)
# again as the unprivileged user zarbix-wayland, then inside its own D-Bus
# session bus, where it starts the desktop's services and the command.
# Environment between the runs: ZARBIX_WAYLAND_INNER (running as the user),
# ZARBIX_WAYLAND_BUS and ZARBIX_WAYLAND_DIR (inside the bus, in the session's
# private folder).

# As root: runs SCRIPT again with ARGS as the user zarbix-wayland (made on
# first use), which must be able to read every absolute path among ARGS (the
# command and the build tree); when it cannot, says so and exits with the code
# ctest reads as skipped. Returns at once otherwise.
session_run_as_user() {
    local script=$1
    shift
    if [ "$(id -u)" -ne 0 ] || [ -n "${ZARBIX_WAYLAND_INNER:-}" ]; then
        return 0
    fi
    local user=zarbix-wayland arg
    id "$user" >/dev/null 2>&1 || useradd --system --create-home --shell /usr/sbin/nologin "$user"
    for arg in "$@"; do
        if [[ "$arg" == /* && -e "$arg" ]] && ! runuser -u "$user" -- test -r "$arg"; then
            echo "$script: the user $user cannot read $arg; put the build tree where it can" >&2
            exit 77
        fi
    done
    # The command's working folder and output (screenshots) stay the caller's.
    exec runuser -u "$user" -- env ZARBIX_WAYLAND_INNER=1 HOME="$(getent passwd "$user" | cut -d: -f6)" \
        PATH="$PATH" bash "$(readlink -f "$script")" "$@"
}

# Makes the session's private folder (in $workdir) with its runtime folder,
# and leaves no display or bus of the caller's in the environment.
session_make_folder() {
    workdir=$(mktemp -d "${TMPDIR:-/tmp}/zarbix-wayland.XXXXXX")
    chmod 700 "$workdir"
    mkdir -m 700 "$workdir/runtime"
    export XDG_RUNTIME_DIR="$workdir/runtime"
    unset DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
}

# Writes to FILE the configuration of a bus of TYPE (session or system) that
# listens in the session's folder and knows no services, so none is started
# on demand.
session_bare_bus_config() {
    local file=$1 type=$2
    mkdir -p "$workdir/no-services"
    cat >"$file" <<CONF
<busconfig>
  <type>$type</type>
  <listen>unix:dir=$workdir</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$workdir/no-services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}

# Runs SCRIPT again with ARGS inside a D-Bus session of its own (BUS_OPTIONS
# for dbus-run-session come before a lone "--"), then stops what the session
# could not stop, removes the session's folder and exits with the command's
# exit code.
session_run_in_bus() {
    local script=$1
    shift
    local bus_options=()
    while [ "$1" != "--" ]; do
        bus_options+=("$1")
        shift
    done
    shift
    set +e
    ZARBIX_WAYLAND_BUS=1 ZARBIX_WAYLAND_DIR="$workdir" \
        dbus-run-session "${bus_options[@]}" -- bash "$(readlink -f "$script")" "$@"
    set -e
    # The command's own exit code, as the session wrote it down: the session's
    # end may take the inner shell with it. Services it could not stop go now.
    local status pid
    status=$(cat "$workdir/status" 2>/dev/null || echo 1)
    for pid in $(cat "$workdir/pids" 2>/dev/null); do kill -9 "$pid" 2>/dev/null || true; done
    # Services the bus started on demand (the document portal, which makes
    # its folder in the runtime folder) end when the bus does, a moment
    # later; the command's exit code stands whatever the removal gives.
    for _ in $(seq 1 50); do
        rm -rf "$workdir" 2>/dev/null && break
        sleep 0.1
    done
    [ -e "$workdir" ] && echo "$script: could not remove $workdir" >&2
    exit "$status"
}

# Inside the bus: the services started, stopped at the end last started first.
session_pids=()
# Notes a service started: it is stopped at the end.
started() {
    session_pids+=("$1")
    echo "$1" >>"$workdir/pids"
}
# Stops the services, last started first; one that does not end within two
# seconds of SIGTERM is killed.
session_stop_services() {
    local i pid
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        pid=${session_pids[$i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 1 20); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    return 0
}

# Enters the session's folder inside the bus and stops the services on every
# way out.
session_begin_services() {
    workdir="$ZARBIX_WAYLAND_DIR"
    trap session_stop_services EXIT
    trap 'exit 130' INT TERM
}

# Waits for the Wayland socket of the compositor started last (the first
# service); its log is shown when it ends first. Exports WAYLAND_DISPLAY.
session_wait_for_compositor() {
    local name=$1 log=$2 socket=""
    for _ in $(seq 1 400); do
        socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v lock | head -n1 || true)
        [ -n "$socket" ] && break
        kill -0 "${session_pids[-1]}" 2>/dev/null || { cat "$log" >&2; echo "$name did not start" >&2; exit 1; }
        sleep 0.05
    done
    [ -n "$socket" ] || { echo "$name gave no Wayland socket" >&2; exit 1; }
    export WAYLAND_DISPLAY="$socket"
}

# pipewire and wireplumber (which links a screen cast's stream to its source),
# keeping their state beside the session, never in the user's home; their
# sockets are in the private runtime folder. The command finds pipewire's
# process id in ZARBIX_WAYLAND_PIPEWIRE_PID, to stop it and see a cast end.
session_start_pipewire() {
    export XDG_STATE_HOME="$workdir/state" XDG_CONFIG_HOME="$workdir/config"
    mkdir -p "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
    setsid pipewire >"$workdir/pipewire.log" 2>&1 &
    started $!
    export ZARBIX_WAYLAND_PIPEWIRE_PID=$!
    for _ in $(seq 1 200); do
        [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break
        sleep 0.05
    done
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || { cat "$workdir/pipewire.log" >&2; echo "pipewire did not start" >&2; exit 1; }
    setsid wireplumber >"$workdir/wireplumber.log" 2>&1 &
    started $!
}

# Waits until the portal offers every one of the INTERFACES (short names:
# Screenshot, ScreenCast); shows the portals' logs when it does not.
session_wait_for_portal() {
    local interfaces ready=0 name missing
    for _ in $(seq 1 300); do
        interfaces=$(gdbus introspect --session --dest org.freedesktop.portal.Desktop \
            --object-path /org/freedesktop/portal/desktop 2>/dev/null || true)
        missing=0
        for name in "$@"; do
            grep -q "org.freedesktop.portal.$name\b" <<<"$interfaces" || missing=1
        done
        if [ "$missing" = 0 ]; then
            ready=1
            break
        fi
        sleep 0.1
    done
    [ "$ready" = 1 ] || { cat "$workdir"/portal*.log >&2; echo "the portal did not offer $*" >&2; exit 1; }
}

# Runs the command and writes its exit code down for the outer run.
session_run_command() {
    local status
    set +e
    "$@"
    status=$?
    set -e
    echo "$status" >"$workdir/status"
    exit "$status"
}
