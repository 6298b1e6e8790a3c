# shellcheck shell=bash
# Sourced: the environment every Wine run of this project has. Quiet (no
# debug lines), 64-bit only, no .NET or HTML engine (Wine would otherwise
# offer to download them) and a fixed locale, so Wine's code pages do not
# depend on who runs it. wine_env holds the same as NAME=VALUE words, for
# commands that start from an empty environment (env -i) or add to it: a
# caller may append to it, e.g. another LANG, and later words win.
wine_env=(WINEDEBUG=-all WINEARCH=win64 "WINEDLLOVERRIDES=mscoree,mshtml=" LANG=C.UTF-8)
export "${wine_env[@]}"
