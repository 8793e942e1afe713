#!/bin/sh
# A private PostgreSQL server for the tests, in a folder of its own: no TCP port, its Unix
# socket in the folder, trust authentication for the user "quillmark".
#   pg-fixture.sh start DIR       initialises DIR/data on first use and starts the server
#   pg-fixture.sh stop DIR        stops it (the folder and its data stay)
#   pg-fixture.sh createdb DIR N  creates database N
# The server refuses to run as root; as root it runs as the postgres user of Debian's package.
set -eu
action=$1
dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "no PostgreSQL server installed (Debian package postgresql-15)" >&2
    exit 1
fi

as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres "$dir"
    fi
    if [ ! -d "$dir/data" ]; then
        # No fsync: the tests kill clients, never the server, and a test's data dies with it.
        if ! as_server "$bindir/initdb" -D "$dir/data" -A trust -U quillmark -E UTF8 \
            --locale=C.UTF-8 -N >"$dir/initdb.log" 2>&1; then
            cat "$dir/initdb.log" >&2
            exit 1
        fi
    fi
    if ! as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
        -o "-k $dir -c listen_addresses='' -c fsync=off" start >/dev/null; then
        cat "$dir/log" >&2
        exit 1
    fi
    ;;
stop)
    as_server "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
createdb)
    "$bindir/createdb" -h "$dir" -U quillmark "$3"
    ;;
*)
    echo "usage: $0 start|stop|createdb DIR [NAME]" >&2
    exit 2
    ;;
esac
