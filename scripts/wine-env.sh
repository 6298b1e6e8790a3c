# shellcheck shell=bash
# Sourced: the environment every Wine run of this project has. Quiet (no
# debug lines), 64-bit only, no .NET or HTML engine (Wine would otherwise
# offer to download them) and a fixed locale, so Wine's code pages do not
# depend on who runs it. wine_env holds the same as NAME=VALUE words, for
# commands that start from an empty environment (env -i) or add to it: a
# caller may append to it, e.g. another LANG, and later words win.
wine_env=(WINEDEBUG=-all WINEARCH=win64 "WINEDLLOVERRIDES=mscoree,mshtml=" LANG=C.UTF-8)
export "${wine_env[@]}"

# Makes wine_env a Chinese Windows's: zh_CN.UTF-8, under which Wine's ANSI
# code page is 936. Where the system has no such locale, one is built in
# DIR/locale for this run.
#   wine_env_chinese DIR
wine_env_chinese() {
  wine_env+=(LANG=zh_CN.UTF-8)
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8' && return 0
  mkdir -p "$1/locale"
  localedef -i zh_CN -f UTF-8 "$1/locale/zh_CN.UTF-8" ||
    { echo "cannot build the zh_CN.UTF-8 locale (package locales)"; return 1; }
  wine_env+=(LOCPATH="$1/locale")
}
