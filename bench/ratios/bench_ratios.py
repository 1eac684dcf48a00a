#!/usr/bin/env python3
"""Runs the suite's companions on large inputs beside floor programs doing the least the same
job can cost, as paired child processes in one run (ours, then the floor, alternating), and
prints the median wall times, their ratios, the peak memory of each and whether each target
holds. The figures are ratios, so they can be compared between machines and runs."""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

TOOLS = {
    "wayloft": "@WAYLOFT_CLI@",
    "keelmark": "@KEELMARK_CLI@",
    "inputs": "@BENCH_INPUTS@",
    "xml": "@FLOOR_XML@",
    "text": "@FLOOR_TEXT@",
    "pdf": "@FLOOR_PDF@",
}
MiB = 1024.0  # ru_maxrss is in KiB on Linux


def run(cmd, out, env):
    """One child: wall seconds and peak resident KiB; stops the whole run when it fails."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 1, out + ".stdout", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_OPEN, 2, out + ".stderr", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    start = time.perf_counter()
    pid = os.posix_spawn(cmd[0], cmd, env, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        with open(out + ".stderr", encoding="utf-8", errors="replace") as f:
            sys.exit("failed: %s\n%s" % (" ".join(cmd), f.read()))
    return wall, usage.ru_maxrss


def medians(cmds, runs, env, work):
    """Runs the commands round-robin `runs` times; per command the median time and peak."""
    times = [[] for _ in cmds]
    peaks = [[] for _ in cmds]
    for _ in range(runs):
        for i, cmd in enumerate(cmds):
            t, p = run(cmd, os.path.join(work, "run%d" % i), env)
            times[i].append(t)
            peaks[i].append(p)
    return [(statistics.median(t), statistics.median(p)) for t, p in zip(times, peaks)]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--runs", type=int, default=5, help="paired runs per row (default 5)")
    parser.add_argument("--memory-runs", type=int, default=1,
                        help="runs of the 300,000-leg memory comparison (default 1: its peaks barely vary "
                             "and one PDF run takes minutes)")
    parser.add_argument("--work", default=os.path.join(os.getcwd(), "bench_ratios_work"),
                        help="folder for the inputs and outputs (default ./bench_ratios_work)")
    parser.add_argument("--only", default="", help="run only the rows whose name contains this text")
    parser.add_argument("--regenerate", action="store_true", help="write the inputs again")
    args = parser.parse_args()
    if args.runs < 1 or args.memory_runs < 1:
        parser.error("the runs must be at least 1")

    work = os.path.abspath(args.work)
    data = os.path.join(work, "inputs")
    out = os.path.join(work, "out")
    os.makedirs(out, exist_ok=True)
    # An empty home: the companions use their built-in templates and see no user's settings.
    home = tempfile.mkdtemp(prefix="bench_ratios_home_")
    env = {"HOME": home, "XDG_RUNTIME_DIR": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
           "QT_QPA_PLATFORM": "offscreen", "LANG": "C.UTF-8"}

    last_input = os.path.join(data, "ship-100k.kmf")
    if (args.regenerate or not os.path.exists(last_input)
            or os.path.getmtime(TOOLS["inputs"]) > os.path.getmtime(last_input)):
        print("writing the inputs to", data, flush=True)
        if os.path.isdir(data):
            shutil.rmtree(data)
        run([TOOLS["inputs"], data], os.path.join(work, "inputs"), env)

    def d(name):
        return os.path.join(data, name)

    def o(name):
        return os.path.join(out, name)

    wayloft, keelmark, xml = TOOLS["wayloft"], TOOLS["keelmark"], TOOLS["xml"]

    def route_report(rows, fmt):
        return [wayloft, "report", d("route-%s.wlf" % rows), "--output", o("route-%s.%s" % (rows, fmt))]

    written_lines = set()

    def lines_of(rows):
        """The text report's own lines, written once per run, which the text and PDF floors print."""
        path = o("route-%s-lines.txt" % rows)
        if rows not in written_lines:
            run(route_report(rows, "txt"), o("lines"), env)
            shutil.copyfile(o("route-%s.txt" % rows), path)
            written_lines.add(rows)
        return path

    # work, ours, floor, time target, memory target (ours / floor peak), or None
    gpx_save_floor = [xml, "save", d("route-100k.gpx"), o("floor.gpx")]
    rows = [
        ("GPX -> GPX, 100,000 points", [wayloft, "convert", d("route-100k.gpx"), o("route.gpx")],
         gpx_save_floor, 1.3, None),
        ("GPX -> RT3, 100,000 points", [wayloft, "convert", d("route-100k.gpx"), o("route.rt3")],
         gpx_save_floor, 1.3, None),
        ("GPX -> .wlf, 100,000 points", [wayloft, "convert", d("route-100k.gpx"), o("route.wlf")],
         gpx_save_floor, 1.3, None),
        ("legs of the 100,000-point GPX", [wayloft, "legs", d("route-100k.gpx")],
         [xml, "parse", d("route-100k.gpx")], 1.3, None),
        ("100,000-waypoint library -> text report",
         [wayloft, "report", "--library", d("library-100k.xml"), "--output", o("library.txt")],
         [xml, "save", d("library-100k.xml"), o("floor-library.xml")], 2.0, 2.0),
        ("10,000-leg route report -> text", route_report("10k", "txt"),
         lambda: [TOOLS["text"], lines_of("10k"), o("floor-route.txt")], 2.0, None),
        ("10,000-leg route report -> PDF", route_report("10k", "pdf"),
         lambda: [TOOLS["pdf"], lines_of("10k"), o("floor-route.pdf")], 1.3, None),
        ("ship file of 10,000 rows, keelmark-cli values",
         [keelmark, "values", d("ship-10k.kmf"), "--data-dir", data],
         [xml, "parse", d("ship-10k.xml")], 1.5, None),
    ]
    rows = [r for r in rows if args.only.lower() in r[0].lower()]

    print("\n%d paired runs per row (ours, then the floor), medians; %d cores; %s"
          % (args.runs, os.cpu_count(), time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())))
    header = "%-46s %9s %9s %7s %7s %17s %7s  %s" % (
        "work", "ours s", "floor s", "ratio", "target", "peak MiB ours/fl", "mem tg", "result")
    print(header)
    print("-" * len(header))
    failures = 0
    for name, ours, floor, target, mem_target in rows:
        floor = floor() if callable(floor) else floor
        (t_ours, p_ours), (t_floor, p_floor) = medians([ours, floor], args.runs, env, out)
        ratio = t_ours / t_floor
        ok = ratio <= target and (mem_target is None or p_ours <= mem_target * p_floor)
        failures += not ok
        print("%-46s %9.3f %9.3f %6.2fx %6.2fx %8.0f/%-8.0f %7s  %s" % (
            name, t_ours, t_floor, ratio, target, p_ours / MiB, p_floor / MiB,
            "%.1fx" % mem_target if mem_target else "-", "PASS" if ok else "FAIL"), flush=True)

    # Peak memory of the route report at 300,000 legs against 10,000, beside the floors'.
    memory = [("route report -> PDF", "pdf", "pdf"), ("route report -> text", "txt", "text")]
    memory = [m for m in memory if not args.only or args.only.lower() in ("memory " + m[0]).lower()]
    if memory:
        print("\npeak memory at 300,000 legs against 10,000, median of %d run(s) (target: at most 2x)"
              % args.memory_runs)
        header = "%-30s %12s %12s %7s %12s %12s  %s" % (
            "work", "ours 10k MiB", "ours 300k", "ratio", "floor 10k", "floor 300k", "result")
        print(header)
        print("-" * len(header))
    for name, fmt, floor_tool in memory:
        floor_out = o("floor-route-mem." + fmt)
        results = medians([route_report("10k", fmt), route_report("300k", fmt),
                           [TOOLS[floor_tool], lines_of("10k"), floor_out],
                           [TOOLS[floor_tool], lines_of("300k"), floor_out]], args.memory_runs, env, out)
        (_, small), (_, big), (_, f_small), (_, f_big) = results
        ok = big <= 2 * small
        failures += not ok
        print("%-30s %12.0f %12.0f %6.2fx %12.0f %12.0f  %s" % (
            name, small / MiB, big / MiB, big / small, f_small / MiB, f_big / MiB, "PASS" if ok else "FAIL"),
            flush=True)

    # Linearity: the time above start-up at 100,000 rows against 10,000 should be about 10x.
    linear = [
        ("GPX -> GPX", wayloft, [wayloft, "convert", d("route-%s.gpx"), o("linear.gpx")]),
        ("library -> text report", wayloft,
         [wayloft, "report", "--library", d("library-%s.xml"), "--output", o("linear-library.txt")]),
        ("route report -> text", wayloft, [wayloft, "report", d("route-%s.wlf"), "--output", o("linear-route.txt")]),
        ("keelmark-cli values", keelmark, [keelmark, "values", d("ship-%s.kmf"), "--data-dir", data]),
    ]
    linear = [r for r in linear if not args.only or args.only.lower() in ("linear " + r[0]).lower()]
    if linear:
        print("\nlinearity: (time at 100,000 rows - start-up) / (time at 10,000 - start-up); target about 10 (at most 13)")
        header = "%-30s %10s %10s %10s %7s  %s" % ("work", "start s", "10k s", "100k s", "ratio", "result")
        print(header)
        print("-" * len(header))
    for name, program, cmd in linear:
        sized = [[a % size if "%s" in a else a for a in cmd] for size in ("10k", "100k")]
        (t_start, _), (t_small, _), (t_big, _) = medians([[program, "--help"]] + sized, args.runs, env, out)
        ratio = (t_big - t_start) / max(t_small - t_start, 1e-6)
        ok = ratio <= 13
        failures += not ok
        print("%-30s %10.3f %10.3f %10.3f %6.1fx  %s" % (
            name, t_start, t_small, t_big, ratio, "PASS" if ok else "FAIL"), flush=True)

    shutil.rmtree(home, ignore_errors=True)
    print("\n%d target(s) not met. Third-party converters are not run here: the floors stand for them." % failures)
    # The figures are the result; a missed target is reported, not an error of the run.
    return 0


if __name__ == "__main__":
    sys.exit(main())
