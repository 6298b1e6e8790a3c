#!/usr/bin/env bash
# Breaks the code one behaviour at a time and checks that the tests meant to
# guard it go red. Each mutant is a one-line change (a sed script on one
# file); it is applied in a scratch copy of the committed tree, the named
# targets are built there, the named tests run, and the mutant is reported
# as killed (the tests failed), survived (they passed: a hole), unbuilt or
# unapplied (the sed no longer matches: update the entry). Not part of CI.
# Root: several guards are network tests, which make their own namespaces.
#
#   tests/mutants.sh            every mutant
#   tests/mutants.sh NAME...    only these
#   tests/mutants.sh --baseline [NAME...]   their tests on the unmutated tree
#   tests/mutants.sh --list
#
# A kill only counts once the same tests pass unmutated (--baseline).
# The scratch copy and its build folders stay in $TOLVANE_MUTANTS_DIR
# (default /tmp/tolvane-mutants), so later runs rebuild little.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=${TOLVANE_MUTANTS_DIR:-/tmp/tolvane-mutants}

# name | backend (linux, windows) | file | sed script | targets | ctest -R regex
mutants=(
  "probe-ignores-stop|linux|app/probe_thread.cpp|s/SweepSubnet(request, answers, sweepStop)/SweepSubnet(request, answers, {})/|tolvane probe_close_test|^probe_close$"
  "icon-not-drawn-win32|windows|app/tolvane_dlg.cpp|/  dc.DrawIcon(x, y, m_hIcon);/d|window_system_test|IconsAndTheMinimisedPaint"
  "icon-not-drawn-qt|linux|app/tolvane_dlg.cpp|/  dc.DrawIcon(x, y, m_hIcon);/d|qt_views_test|MinimisedWindowPaintsItsIconCentred"
  "stop-probe-emptied|linux|app/tolvane_dlg.cpp|/^void CTolvaneDlg::StopProbe() {/,/^}/{/m_probeThread/d}|probe_window_test|EveryWayOfClosingMidSweepStopsIt"
  "dacl-unreadable|windows|tests/windows/host_file_windows_test.cpp|s/GetNamedSecurityInfoW(file.c_str(),/GetNamedSecurityInfoW(L\"no-such-file\",/|host_file_windows_test|APrivateFileStaysPrivateAndHidden"
  "raw-loss-retries-emptied|linux|platform/linux/arp_raw.cpp|s/^    .lossRetries = {.*/    .lossRetries = {},/|arp_engines_test|RawArpSchedule"
  "neighbour-old-confirmation-counts|linux|platform/linux/neighbour_confirmation.cpp|s/now - entry.confirmedAgoNs >= askedAt/now >= askedAt/|arp_engines_test|NeighbourConfirmation"
  "wake-field-6-ignored-qt|linux|wake/wake_packet.cpp|s/m1 + m2 + m3 + m4 + m5 + m6/m1 + m2 + m3 + m4 + m5 + m5/|wake_group_test|WakeGroupTest"
  "wake-field-6-ignored-win32|windows|wake/wake_packet.cpp|s/m1 + m2 + m3 + m4 + m5 + m6/m1 + m2 + m3 + m4 + m5 + m5/|wake_group_test|WakeGroupTest"
  "focus-row-unmoved-win32|windows|framework/win32/controls_win32.cpp|/if (focused >= index) SetRowState(this, focused + 1, LVIS_FOCUSED, LVIS_FOCUSED);/d|list_control_test|RowsInsertedAboveThePickedRow"
  "sync-no-op|linux|platform/posix/file_system.cpp|s/return ::fsync(m_fd.get()) == 0 ? Status() : Failed(\"fsync\", m_fd.get());/return Status();/|host_file_saves_test|TheNewListReachesTheDisk"
  "netns-guard-goes-on|linux|tests/net/support/testlan.cpp|/^    std::abort();$/d|testlan_test|AGuardThatCannotEnterItsNamespace"
  "probe-button-moved-in-res|linux|res/templates.cpp|s/str::kProbeButton, 248, 170/str::kProbeButton, 252, 170/|main_window_test|WindowMatchesItsDesign"
  "box-caption-upper-case-qt|linux|framework/qt/app_qt.cpp|s/completeBaseName().toStdString()/completeBaseName().toUpper().toStdString()/|message_box_test|MessageBox"
  "reader-takes-no-lock|linux|platform/file_sync.cpp|/  if (status.ok()) status = file->LockShared();/d|file_replace_test host_file_saves_test tolvane-cli host_file_saver|AReadWaitsForASaveInPlace|ThreeProcessesSavingAtOnce|host_file_torn_reads"
  "reader-takes-no-lock-win32|windows|platform/file_sync.cpp|/  if (status.ok()) status = file->LockShared();/d|file_replace_test host_file_saves_windows_test tolvane-cli host_file_saver|AReadWaitsForASaveInPlace|ThreeProcessesSavingAtOnce|host_file_torn_reads"
  "append-only-not-asked|linux|platform/file_sync.cpp|/KeepsEveryName(facts.where.parent_path())/d|file_replace_test host_file_posix_test|EachStepThatFails|AnAppendOnlyDirectory"
  "kernel-file-regular|linux|platform/posix/file_system.cpp|s/S_ISREG(st.st_mode) && !facts.kernelFile/S_ISREG(st.st_mode)/|host_file_posix_test|AKernelFileIsRefused"
  "root-keeps-no-file-access|linux|platform/linux/arp.cpp|s/if (getuid() == 0 && geteuid() == 0 && /if (false \&\& /|capabilities_test tolvane-cli|CapabilitiesTest|RootListsAnotherUsers"
)

baseline=false
if [ "${1:-}" = "--baseline" ]; then
  baseline=true
  shift
fi
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${mutants[@]}" | cut -d'|' -f1
  exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "mutants: needs root (the network tests make namespaces)" >&2; exit 1; }

# The scratch copy: the committed tree unpacked once per commit; each
# mutated file is put back from the commit after its mutant.
commit=$(git -C "$root" rev-parse HEAD)
src=$scratch/src
if [ "$(cat "$scratch/src.commit" 2>/dev/null)" != "$commit" ]; then
  rm -rf "$src"
  mkdir -p "$src"
  git -C "$root" archive "$commit" | tar -x -C "$src" || exit 1
  echo "$commit" >"$scratch/src.commit"
fi
restore() { git -C "$root" show "$commit:$1" >"$src/$1"; }

build() {  # build BACKEND TARGETS
  if [ "$1" = windows ]; then
    TOLVANE_WINDOWS_BUILD_DIR=$scratch/build-windows TOLVANE_BUILD_TARGET=$2 "$src/scripts/build-windows"
  else
    TOLVANE_BUILD_DIR=$scratch/build TOLVANE_BUILD_TARGET=$2 "$src/scripts/build"
  fi
}
run_tests() {  # run_tests BACKEND REGEX
  if [ "$1" = windows ]; then
    # Wine as scripts/test-windows runs it, in a namespace of its own, on
    # the targets built here only (no full build first).
    TOLVANE_WINDOWS_BUILD_DIR=$scratch/build-windows \
      unshare --net -- "$src/scripts/test-windows" --inside --no-tests=error -R "$2"
  else
    ctest --test-dir "$scratch/build" --no-tests=error --timeout 600 -R "$2"
  fi
}

declare -A outcome
selected=("$@")
for entry in "${mutants[@]}"; do
  IFS='|' read -r name backend file script targets regex <<<"$entry"
  if [ ${#selected[@]} -gt 0 ] && ! printf '%s\n' "${selected[@]}" | grep -qx "$name"; then continue; fi
  echo "mutants: === $name ($backend): $file"
  log=$scratch/$name.log
  if $baseline; then
    # The guards must pass on the code as it is, or a kill means nothing.
    if build "$backend" "$targets" >"$log" 2>&1 && run_tests "$backend" "$regex" >>"$log" 2>&1; then
      outcome[$name]="killed"  # counted as fine below
    else
      outcome[$name]="BASELINE FAILS: $regex on the unmutated tree (see $log)"
    fi
    echo "mutants: $name: ${outcome[$name]}"
    continue
  fi
  sed -i "$script" "$src/$file"
  if git -C "$root" show "$commit:$file" | cmp -s - "$src/$file"; then
    outcome[$name]="unapplied (the sed matched nothing)"
  elif ! build "$backend" "$targets" >"$log" 2>&1; then
    outcome[$name]="unbuilt (see $log)"
  elif run_tests "$backend" "$regex" >>"$log" 2>&1; then
    outcome[$name]="SURVIVED: $regex passed (see $log)"
  else
    outcome[$name]="killed"
  fi
  restore "$file"
  echo "mutants: $name: ${outcome[$name]}"
done

echo "mutants: summary"
survived=0
for name in "${!outcome[@]}"; do
  echo "mutants:   $name: ${outcome[$name]}"
  [ "${outcome[$name]}" = killed ] || survived=1
done
exit $survived
