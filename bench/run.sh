#!/usr/bin/env bash
# Builds and runs the benchmarks, then prints each figure beside its budget and the baseline measured
# in the same run, as the Markdown table of docs/performance.md.
#
#   bench/run.sh            build, run, print
#   bench/run.sh --write    the same, and put the table into docs/performance.md
#
# Environment: BUILD_DIR (default build), STARTS (starts of each program in the start-up benchmark,
# default 17), OPENS (slide-outs of each window timed, default 30), HOTKEY_OPENS (Super+O slide-outs
# timed, and as many pointer slide-outs between them, default 30), CYCLES (open/close cycles of each
# window in the memory benchmark, default 1000; each takes the launcher about 100 ms, so CYCLES=10000
# runs for about 17 minutes), IDLE_STARTS (starts of each for the idle memory, default 3), LAUNCHES
# (starts of a program from a slot and by the baseline, default 30 of each), ICON_STARTS (processes that
# load the 500 slots and their icons, default 9), DIALOG_RUNS (openings of each dialog and of its
# baseline, default 30).
# Needs Xvfb and Google Benchmark (libbenchmark-dev). Takes about four minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
starts=${STARTS:-17}
opens=${OPENS:-30}
hotkey_opens=${HOTKEY_OPENS:-30}
cycles=${CYCLES:-1000}
idle_starts=${IDLE_STARTS:-3}
launches=${LAUNCHES:-30}
icon_starts=${ICON_STARTS:-9}
dialog_runs=${DIALOG_RUNS:-30}
write=0
case "${1:-}" in
--write) write=1 ;;
"") ;;
*) echo "usage: bench/run.sh [--write]" >&2; exit 2 ;;
esac

command -v Xvfb >/dev/null || { echo "bench: Xvfb is not installed" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "== build"
cmake --build "$build" -j"$(nproc)" --target bench >/dev/null
[ -x "$build/bench/bench_core" ] || { echo "bench: bench_core was not built (install libbenchmark-dev)" >&2; exit 1; }

work=$(mktemp -d /tmp/vopaki-bench-XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on a free display, with a white root window (so that a window that is mapped but
# not yet painted shows white where it is).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -wr -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
display=":$(tr -d '[:space:]' <"$work/display")"

echo "== start to window on screen ($starts starts of each, alternating; display $display)"
DISPLAY=$display "$build/bench/bench_startmap" --runs "$starts" --launcher "$build/vopakidock" \
  --bare "$build/bench/bench_bare_window" | tee "$work/startmap.txt"

echo "== sliding out, Super+O, open/close cycles, idle memory ($opens opens, $hotkey_opens Super+O, $cycles cycles, $idle_starts starts of each)"
DISPLAY=$display "$build/bench/bench_slide" --opens "$opens" --hotkey-opens "$hotkey_opens" --cycles "$cycles" \
  --idle-starts "$idle_starts" \
  --launcher "$build/vopakidock" --bare "$build/bench/bench_bare_window" | tee "$work/slide.txt"

echo "== settings reads, skin outline, history completion, command table"
mkdir -m 700 "$work/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_core" | tee "$work/core.txt"

echo "== click on an application slot to the program running ($launches starts of each, alternating)"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_launch" --runs "$launches" \
  --marker "$build/bench/bench_marker" | tee "$work/launch.txt"

echo "== 500 slots: reading them, loading their icons ($icon_starts processes)"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_icons" --starts "$icon_starts" \
  | tee "$work/icons.txt"

echo "== registration dialog and icon picker painted, their memory ($dialog_runs runs of each; display $display)"
DISPLAY=$display XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_dialogs" --runs "$dialog_runs" \
  | tee "$work/dialogs.txt"

echo "== settings dialog painted and closed, its memory ($dialog_runs runs of each; display $display)"
DISPLAY=$display XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_setting" --runs "$dialog_runs" \
  | tee "$work/setting.txt"

echo "== skin tab: a list click to the preview painted, saving to the launcher re-shaped ($dialog_runs runs of each; display $display)"
DISPLAY=$display XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_skin" --runs "$dialog_runs" \
  | tee "$work/skin.txt"

echo "== files dragged over the grid and dropped on an empty slot"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$build/bench/bench_drop" | tee "$work/drop.txt"

cat "$work/startmap.txt" "$work/slide.txt" "$work/core.txt" "$work/launch.txt" "$work/icons.txt" \
  "$work/dialogs.txt" "$work/drop.txt" | grep '^RESULT ' >"$work/results"
r() { awk -v k="$1" '$2 == k { print $3 }' "$work/results"; }
# What a dialog's baseline holds ("2 line edits, a list of 41 icons and 7 labels and buttons").
baseline() { sed -n "s/^BASELINE $1 //p" "$work/dialogs.txt"; }
for k in startmap.runs startmap.launcher.paint_ms startmap.bare.paint_ms startmap.launcher.map_ms startmap.bare.map_ms \
  BM_StartupReads_OneParse.us BM_StartupReads_ParsePerRead.us settings.reads settings.bytes skin.size \
  BM_PictureToRegion.us BM_QBitmapRegion.us \
  slide.opens slide.launcher.moved_ms slide.launcher.painted_ms slide.launcher.painted_p90_ms \
  slide.launcher.painted_max_ms slide.bare.moved_ms slide.bare.painted_ms cycles.count cycles.from \
  hotkey.opens hotkey.superO.painted_ms hotkey.superO.painted_p90_ms hotkey.sliver.painted_ms \
  hotkey.superO.moved_ms hotkey.sliver.moved_ms \
  cycles.launcher.rss_first_kb cycles.launcher.rss_last_kb cycles.bare.rss_first_kb cycles.bare.rss_last_kb \
  idle.starts idle.launcher.rss_kb idle.bare.rss_kb slide.grab_ms slide.launcher.hide_ms \
  cycles.launcher.ms_per_cycle \
  launch.runs launch.launcher.ms launch.launcher.p90_ms launch.launcher.call_ms launch.bare.ms launch.bare.call_ms \
  icons.starts icons.slots icons.settings.bytes icons.kind.theme icons.kind.ico icons.kind.program icons.kind.stock \
  icons.kind.program.run_by_entry \
  icons.parse_us icons.fields1_us icons.fields2_us icons.reads_us icons.reads.count icons.icons1_us icons.icons2_us \
  icons.decode_us icons.decode.files icons.icons1.theme_us icons.icons1.ico_us icons.icons1.program_us \
  icons.icons1.stock_us icons.icons2.theme_us icons.icons2.ico_us icons.icons2.program_us icons.icons2.stock_us \
  icons.icons1.program.first_us icons.icons1.theme.first_us icons.icons1.slowest_us \
  completion.history BM_Completion_NoMatch.us BM_Completion_LastEntry.us BM_Completion_Continue.us \
  BM_HistoryCharScan.us commands.count commands.reads BM_CommandLookup.us BM_CommandReads.us \
  BM_CommandShellTries.us dialogs.runs dialogs.registration_ms dialogs.registration_first_ms \
  dialogs.registration_widgets dialogs.bare_registration_ms dialogs.picker_stock_ms dialogs.picker_stock_first_ms \
  dialogs.picker_stock_icons dialogs.picker_ico_ms dialogs.picker_ico_first_ms dialogs.picker_ico_icons \
  dialogs.picker_widgets dialogs.bare_picker_stock_ms dialogs.bare_picker_ico_ms dialogs.rss_before_kb dialogs.rss_after_once_kb \
  dialogs.rss_after_all_kb dialogs.anon_before_kb dialogs.anon_after_once_kb dialogs.file_before_kb \
  dialogs.file_after_once_kb drop.moves drop.drag_move_us drop.pointer_move_us drop.drops \
  drop.register_ms drop.by_hand_ms; do
  [ -n "$(r $k)" ] || { echo "bench: no figure for $k" >&2; exit 1; }
done

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
qt=$(pkg-config --modversion Qt6Core 2>/dev/null || echo "?")
rev=$(git rev-parse --short HEAD 2>/dev/null || echo "?")
[ -z "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] || rev="$rev with local changes"
table=$(
  awk -v date="$(date -u +%Y-%m-%d)" -v nproc="$(nproc)" -v cpu="$cpu" -v kernel="$(uname -r)" -v qt="$qt" -v rev="$rev" \
    -v starts="$(r startmap.runs)" \
    -v lp="$(r startmap.launcher.paint_ms)" -v bp="$(r startmap.bare.paint_ms)" \
    -v lm="$(r startmap.launcher.map_ms)" -v bm="$(r startmap.bare.map_ms)" \
    -v one="$(r BM_StartupReads_OneParse.us)" -v per="$(r BM_StartupReads_ParsePerRead.us)" \
    -v reads="$(r settings.reads)" -v bytes="$(r settings.bytes)" -v skin="$(r skin.size)" \
    -v ptr="$(r BM_PictureToRegion.us)" -v qbr="$(r BM_QBitmapRegion.us)" \
    -v opens="$(r slide.opens)" -v slm="$(r slide.launcher.moved_ms)" -v slp="$(r slide.launcher.painted_ms)" \
    -v slp90="$(r slide.launcher.painted_p90_ms)" -v slpmax="$(r slide.launcher.painted_max_ms)" \
    -v sbm="$(r slide.bare.moved_ms)" -v sbp="$(r slide.bare.painted_ms)" \
    -v hko="$(r hotkey.opens)" -v hkp="$(r hotkey.superO.painted_ms)" -v hkp90="$(r hotkey.superO.painted_p90_ms)" \
    -v hks="$(r hotkey.sliver.painted_ms)" -v hkm="$(r hotkey.superO.moved_ms)" -v hksm="$(r hotkey.sliver.moved_ms)" \
    -v ncyc="$(r cycles.count)" -v cfrom="$(r cycles.from)" \
    -v clf="$(r cycles.launcher.rss_first_kb)" -v cll="$(r cycles.launcher.rss_last_kb)" \
    -v cbf="$(r cycles.bare.rss_first_kb)" -v cbl="$(r cycles.bare.rss_last_kb)" \
    -v istarts="$(r idle.starts)" -v il="$(r idle.launcher.rss_kb)" -v ib="$(r idle.bare.rss_kb)" \
    -v grab="$(r slide.grab_ms)" -v hide="$(r slide.launcher.hide_ms)" \
    -v cml="$(r cycles.launcher.ms_per_cycle)" \
    -v lruns="$(r launch.runs)" -v ll="$(r launch.launcher.ms)" -v ll90="$(r launch.launcher.p90_ms)" \
    -v llc="$(r launch.launcher.call_ms)" -v lb="$(r launch.bare.ms)" -v lbc="$(r launch.bare.call_ms)" \
    -v istarts2="$(r icons.starts)" -v islots="$(r icons.slots)" -v ibytes="$(r icons.settings.bytes)" \
    -v ktheme="$(r icons.kind.theme)" -v kico="$(r icons.kind.ico)" -v kprog="$(r icons.kind.program)" \
    -v kstock="$(r icons.kind.stock)" -v kentry="$(r icons.kind.program.run_by_entry)" -v iparse="$(r icons.parse_us)" -v if1="$(r icons.fields1_us)" \
    -v if2="$(r icons.fields2_us)" -v ireads="$(r icons.reads_us)" -v inreads="$(r icons.reads.count)" \
    -v ic1="$(r icons.icons1_us)" -v ic2="$(r icons.icons2_us)" -v idec="$(r icons.decode_us)" \
    -v ndec="$(r icons.decode.files)" \
    -v t1="$(r icons.icons1.theme_us)" -v o1="$(r icons.icons1.ico_us)" -v p1="$(r icons.icons1.program_us)" \
    -v s1="$(r icons.icons1.stock_us)" -v t2="$(r icons.icons2.theme_us)" -v o2="$(r icons.icons2.ico_us)" \
    -v p2="$(r icons.icons2.program_us)" -v s2="$(r icons.icons2.stock_us)" \
    -v pfirst="$(r icons.icons1.program.first_us)" -v tfirst="$(r icons.icons1.theme.first_us)" \
    -v slow1="$(r icons.icons1.slowest_us)" \
    -v nhist="$(r completion.history)" -v cnm="$(r BM_Completion_NoMatch.us)" \
    -v cle="$(r BM_Completion_LastEntry.us)" -v cco="$(r BM_Completion_Continue.us)" \
    -v cscan="$(r BM_HistoryCharScan.us)" -v ncmd="$(r commands.count)" -v ncreads="$(r commands.reads)" \
    -v clook="$(r BM_CommandLookup.us)" -v creads="$(r BM_CommandReads.us)" -v cshell="$(r BM_CommandShellTries.us)" \
    -v druns="$(r dialogs.runs)" -v dreg="$(r dialogs.registration_ms)" -v dreg1="$(r dialogs.registration_first_ms)" \
    -v dbreg="$(r dialogs.bare_registration_ms)" \
    -v dps="$(r dialogs.picker_stock_ms)" -v dps1="$(r dialogs.picker_stock_first_ms)" \
    -v dpsn="$(r dialogs.picker_stock_icons)" -v dpi="$(r dialogs.picker_ico_ms)" \
    -v dpi1="$(r dialogs.picker_ico_first_ms)" -v dpin="$(r dialogs.picker_ico_icons)" \
    -v dbps="$(r dialogs.bare_picker_stock_ms)" -v dbpi="$(r dialogs.bare_picker_ico_ms)" \
    -v dregd="$(baseline dialogs.registration)" -v dpsd="$(baseline dialogs.picker_stock)" \
    -v dpid="$(baseline dialogs.picker_ico)" \
    -v drb="$(r dialogs.rss_before_kb)" -v dro="$(r dialogs.rss_after_once_kb)" -v dra="$(r dialogs.rss_after_all_kb)" \
    -v dab="$(r dialogs.anon_before_kb)" -v dao="$(r dialogs.anon_after_once_kb)" \
    -v dfb="$(r dialogs.file_before_kb)" -v dfo="$(r dialogs.file_after_once_kb)" \
    -v gmoves="$(r drop.moves)" -v gmove="$(r drop.drag_move_us)" -v gpmove="$(r drop.pointer_move_us)" \
    -v gdrops="$(r drop.drops)" -v greg="$(r drop.register_ms)" -v ghand="$(r drop.by_hand_ms)" '
  function ok(b) { return b ? "yes" : "**no**" }
  # Budgets compared without the error of binary fractions: 2.58 / 2.15 is 1.2, not 1.2000000000000002.
  function atmost(x, limit) { return x <= limit * (1 + 1e-9) }
  function atleast(x, limit) { return x >= limit * (1 - 1e-9) }
  BEGIN {
    printf "Measured %s at commit %s on %s CPUs (%s), Linux %s, Qt %s, with `bench/run.sh`.\n\n", \
           date, rev, nproc, cpu, kernel, qt
    print "| What | Budget | Measured | Baseline, same run | Ratio | Within budget |"
    print "|---|---|---|---|---|---|"
    printf "| Start to launcher window painted (256 slots, 256 history entries; median of %s starts) " \
           "| ≤ 1.3 × baseline | %.1f ms | bare Qt window painted: %.1f ms | %.2f × | %s |\n", \
           starts, lp, bp, lp / bp, ok(atmost(lp / bp, 1.3))
    printf "| Start to launcher window mapped (same starts) | — | %.1f ms | bare Qt window mapped: %.1f ms " \
           "| %.2f × | — |\n", lm, bm, lm / bm
    printf "| Start-up settings reads, one parse (%d reads, %.0f KB file) | ≥ 20 × faster than baseline " \
           "| %.2f ms | a parse per read: %.0f ms | %.0f × faster | %s |\n", \
           reads, bytes / 1024, one / 1000, per / 1000, per / one, ok(atleast(per / one, 20))
    printf "| `pictureToRegion` of the built-in skin (%s) | ≤ 1 ms | %.3f ms " \
           "| QBitmap::fromImage + QRegion(QBitmap): %.3f ms | %.2f × | %s |\n", \
           skin, ptr / 1000, qbr / 1000, ptr / qbr, ok(atmost(ptr, 1000))
    printf "| Pointer on the sliver to launcher window out and painted (median of %s opens; 90th percentile " \
           "%.1f ms, worst %.1f ms) | ≤ 5 ms | %.2f ms | bare Qt window sliding out the same way: %.2f ms " \
           "| %.2f × | %s |\n", opens, slp90, slpmax, slp, sbp, slp / sbp, ok(atmost(slp, 5))
    printf "| Pointer on the sliver to launcher window at x = 0 (same opens) | — | %.2f ms " \
           "| bare Qt window at x = 0: %.2f ms | %.2f × | — |\n", slm, sbm, slm / sbm
    printf "| Super+O (pressed through XTest) to launcher window out and painted (median of %s, alternating " \
           "with as many pointer slide-outs in one launcher run; 90th percentile %.1f ms; at x = 0 after " \
           "%.2f ms, %.2f ms by the pointer) | ≤ 1.2 × baseline | %.2f ms | pointer on the sliver, same run: " \
           "%.2f ms | %.2f × | %s |\n", hko, hkp90, hkm, hksm, hkp, hks, hkp / hks, ok(atmost(hkp / hks, 1.2))
    lg = cll - clf; bg = cbl - cbf
    printf "| Resident memory over %d open/close cycles (VmRSS from cycle %d to %d) | no growth " \
           "| %+d kB (%+.0f kB per 10,000 cycles) | bare Qt window, same cycles: %+d kB | — | %s |\n", \
           ncyc, cfrom, ncyc, lg, lg / (ncyc - cfrom) * 10000, bg, ok(lg <= 0)
    printf "| Idle resident memory (VmRSS once settled after start-up, 256 slots; median of %s starts) " \
           "| ≤ 1.3 × baseline | %.1f MB | bare Qt window: %.1f MB | %.2f × | %s |\n", \
           istarts, il / 1024, ib / 1024, il / ib, ok(atmost(il / ib, 1.3))
    printf "| Click on an application slot to the program running (median of %s starts each, alternating; " \
           "90th percentile %.2f ms) | ≤ 1.5 × baseline | %.2f ms | `QProcess::startDetached` of the same " \
           "program: %.2f ms | %.2f × | %s |\n", lruns, ll90, ll, lb, ll / lb, ok(atmost(ll / lb, 1.5))
    printf "| Reading %d slots at start-up (`loadItems(%d)`, %d reads; median of %s processes) | — " \
           "| %.2f ms | %d reads of one key: %.2f ms | %.2f × | — |\n", \
           islots, islots, inreads, istarts2, if1 / 1000, inreads, ireads / 1000, if1 / ireads
    printf "| Loading the icons of %d slots, first pass after start (`resolveIcon` 1..%d: %d theme PNG files, " \
           "%d .ico files, %d programs of which %d are run by a desktop entry, %d stock library icons; median " \
           "of %s processes) | — | %.1f ms | the same %d pictures decoded and scaled by plain Qt: %.1f ms " \
           "| %.2f × | — |\n", islots, islots, ktheme, kico, kprog, kentry, kstock, istarts2, ic1 / 1000, ndec, \
           idec / 1000, ic1 / idec
    printf "| Loading the same icons again (what the loader keeps between calls) | — | %.1f ms " \
           "| the same: %.1f ms | %.2f × | — |\n", ic2 / 1000, idec / 1000, ic2 / idec
    printf "| History completion, one keystroke (%d entries): completing, a key that leaves the entry and " \
           "continues no other | ≤ 50 µs | %.2f µs | a plain scan of the %d entries comparing one " \
           "character: %.3f µs | %.1f × | %s |\n", nhist, cnm, nhist, cscan, cnm / cscan, ok(atmost(cnm, 50))
    printf "| History completion: a first key that continues only the last entry | ≤ 50 µs | %.2f µs " \
           "| the same scan: %.3f µs | %.1f × | %s |\n", cle, cscan, cle / cscan, ok(atmost(cle, 50))
    printf "| History completion: a key that continues the completion | ≤ 50 µs | %.3f µs " \
           "| the same scan: %.3f µs | %.2f × | %s |\n", cco, cscan, cco / cscan, ok(atmost(cco, 50))
    printf "| Command-table lookup of a typed name, the last of %d (`commandtable::lookup`, %d settings " \
           "reads) | — | %.3f ms | %d reads of one key: %.3f ms | %.2f × | — |\n", \
           ncmd, ncreads, clook / 1000, ncreads, creads / 1000, clook / creads
    printf "| Click on an empty slot to the registration dialog painted (median of %s openings; the first " \
           "%.1f ms) | ≤ 2 × baseline | %.2f ms | a bare QDialog of the same stock widgets (%s) shown: %.2f ms " \
           "| %.2f × | %s |\n", druns, dreg1, dreg, dregd, dbreg, dreg / dbreg, ok(atmost(dreg / dbreg, 2))
    printf "| Icon picker on the stock library to its grid of %d icons painted (median of %s; the first " \
           "%.1f ms) | ≤ 2 × baseline | %.2f ms | a bare modal QDialog of the same stock widgets (%s): %.2f ms " \
           "| %.2f × | %s |\n", dpsn, druns, dps1, dps, dpsd, dbps, dps / dbps, ok(atmost(dps / dbps, 2))
    printf "| Icon picker on an .ico file of 64 pictures (%d icon) to its grid painted (median of %s; the " \
           "first %.1f ms) | ≤ 2 × baseline | %.2f ms | a bare modal QDialog of the same stock widgets (%s): " \
           "%.2f ms | %.2f × | %s |\n", dpin, druns, dpi1, dpi, dpid, dbpi, dpi / dbpi, ok(atmost(dpi / dbpi, 2))
    printf "| Idle resident memory (VmRSS) after the registration dialog and the icon picker were opened " \
           "and closed once (the process of the dialog benchmark, its launcher window idle) | ≤ 1.1 × before " \
           "| %.1f MB | before the first opening: %.1f MB | %.2f × | %s |\n", \
           dro / 1024, drb / 1024, dro / drb, ok(atmost(dro / drb, 1.1))
    printf "| The same, its own memory alone (RssAnon, without the pages of mapped files) | — " \
           "| %.1f MB | before: %.1f MB | %.2f × | — |\n", dao / 1024, dab / 1024, dao / dab
    printf "| A drag of files moving over the grid: target marker and status line, per move (%d moves in " \
           "rounds; the median round) | ≤ 1.5 × baseline | %.2f µs | an ordinary pointer move over the same " \
           "points: %.2f µs " \
           "| %.2f × | %s |\n", gmoves, gmove, gpmove, gmove / gpmove, ok(atmost(gmove / gpmove, 1.5))
    printf "| A desktop entry dragged in and dropped on an empty slot to the slot saved and the grid repainted " \
           "(median of %d drops) | — | %.2f ms | the same slot filled by hand, saved and repainted: %.2f ms | %.2f × " \
           "| — |\n", gdrops, greg, ghand, greg / ghand
    printf "\nIn the same run: a screen grab of the slide-out client (part of both slide-out times) took " \
           "%.2f ms on average; the launcher was parked again %.0f ms (median) after the pointer left it; " \
           "an open/close cycle of the launcher took %.0f ms.\n", grab, hide, cml
    printf "\nStarting a program: `launchSlot` returned after %.2f ms, `QProcess::startDetached` after " \
           "%.2f ms (medians). The 500-slot file (%.0f KB) was parsed in %.2f ms before the slots were " \
           "read; reading them again took %.2f ms.\n", llc, lbc, ibytes / 1024, iparse / 1000, if2 / 1000
    printf "\nIcons by kind, first pass / second pass: %d theme PNG files %.1f / %.1f ms, %d .ico files " \
           "%.1f / %.1f ms, %d programs %.1f / %.1f ms, %d stock library icons %.1f / %.1f ms. The first " \
           "icon of a program took %.1f ms (it builds the icon theme and the index of desktop entries); the " \
           "first icon of all (slot 1, a theme PNG file) %.1f ms; the slowest single icon of the first pass %.1f ms.\n", \
           ktheme, t1 / 1000, t2 / 1000, kico, o1 / 1000, o2 / 1000, kprog, p1 / 1000, p2 / 1000, \
           kstock, s1 / 1000, s2 / 1000, pfirst / 1000, tfirst / 1000, slow1 / 1000
    printf "\nThe dialogs: after all %s openings of each the benchmark process held %.1f MB (VmRSS); after " \
           "the first, the pages of mapped files (RssFile: fonts, libraries) had grown from %.1f to %.1f MB.\n", \
           druns, dra / 1024, dfb / 1024, dfo / 1024
    printf "\nBefore the command table, a typed name that is no program, file or folder is tried as one " \
           "(`shellOpen` of the name and of \"/\" and the name): %.1f µs.\n", cshell
  }'
)

echo
echo "$table"

if [ "$write" = 1 ]; then
  doc=docs/performance.md
  grep -q '^<!-- figures -->$' "$doc" && grep -q '^<!-- /figures -->$' "$doc" \
    || { echo "bench: $doc has no <!-- figures --> ... <!-- /figures --> block" >&2; exit 1; }
  # splice NAME TABLE-FILE: the lines between <!-- NAME --> and <!-- /NAME --> of the document become
  # those of the file.
  splice() {
    awk -v tf="$2" -v first="<!-- $1 -->" -v last="<!-- /$1 -->" '
      $0 == last { while ((getline l < tf) > 0) print l; skip = 0 }
      !skip { print }
      $0 == first { skip = 1 }
    ' "$doc" >"$work/doc" && cat "$work/doc" >"$doc"
  }
  printf '%s\n' "$table" >"$work/table"
  splice figures "$work/table"
  echo
  echo "wrote the table into $doc"
  # The settings dialog's figures have a block of their own.
  if grep -q '^<!-- setting figures -->$' "$doc"; then
    awk '$1 == "RESULT" { v[$2] = $3 }
      $1 == "BASELINE" { b[$2] = substr($0, length($1) + length($2) + 3) }
      function atmost(x, limit) { return x <= limit * (1 + 1e-9) }
      END {
        printf "| Click on the settings button to the dialog 設定 painted (median of %s openings; the first %.1f ms) | ≤ 2 × baseline | %.2f ms | a bare QDialog of the same stock widgets (%s) shown: %.2f ms | %.2f × | %s |\n", \
          v["setting.runs"], v["setting.open_first_ms"], v["setting.open_ms"], b["setting"], v["setting.bare_ms"], \
          v["setting.open_ms"] / v["setting.bare_ms"], atmost(v["setting.open_ms"] / v["setting.bare_ms"], 2) ? "yes" : "**no**"
        printf "| 閉じる to the settings applied and the launcher shown again (median) | — | %.2f ms | — | — | — |\n", v["setting.close_ms"]
        printf "| Idle resident memory (VmRSS) after the dialog was opened and closed once | ≤ 1.1 × before | %.1f MB | before the first opening: %.1f MB | %.2f × | %s |\n", \
          v["setting.rss_after_once_kb"] / 1024, v["setting.rss_before_kb"] / 1024, v["setting.rss_after_once_kb"] / v["setting.rss_before_kb"], \
          atmost(v["setting.rss_after_once_kb"] / v["setting.rss_before_kb"], 1.1) ? "yes" : "**no**"
        printf "| The same after all %s openings (the form is released each time) | — | %.1f MB | after the first: %.1f MB | %.2f × | — |\n", \
          v["setting.runs"], v["setting.rss_after_all_kb"] / 1024, v["setting.rss_after_once_kb"] / 1024, v["setting.rss_after_all_kb"] / v["setting.rss_after_once_kb"]
      }' "$work/setting.txt" >"$work/setting-table"
    splice "setting figures" "$work/setting-table"
  fi
  # The skin tab's figures too.
  if grep -q '^<!-- skin figures -->$' "$doc"; then
    awk '$1 == "RESULT" { v[$2] = $3 }
      END {
        printf "| A click on a 180 × 309 bitmap in the list of the skin tab to the preview painted with it (median of %s) | — | %.2f ms | a plain QLabel shown the same bitmap read by QImageReader: %.2f ms | %.2f × | — |\n", \
          v["skin.runs"], v["skin.list_click_ms"], v["skin.label_ms"], v["skin.list_click_ms"] / v["skin.label_ms"]
        printf "| スキン設定を保存する to the settings written and the launcher window re-shaped and painted with the skin (median) | — | %.2f ms | a bare window of the same size given the same picture and outline: %.2f ms | %.2f × | — |\n", \
          v["skin.save_ms"], v["skin.bare_shape_ms"], v["skin.save_ms"] / v["skin.bare_shape_ms"]
      }' "$work/skin.txt" >"$work/skin-table"
    splice "skin figures" "$work/skin-table"
  fi
fi
