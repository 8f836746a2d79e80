#!/usr/bin/env python3
"""Plays every level at every bot skill over many seeds, headless and in parallel, and prints one
table per level: wins, durations, final shares and the share of the player's paint laid by each
weapon. Usage: python3 scripts/balance.py [--seeds 1-10] [--skills 0-3] [--levels 1-5] [--jobs N]

A run plays one level (the stored level is set in its own data folder) with --autoplay and reads
the level's entry of the run report. The variant "2/gun" is skill 2 with the grenade and the bomb
never ready (their cooldowns made endless in a copy of the assets).
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# A level that runs past this is a stall; the frame cap leaves room for the menu and end screen.
STALL_SECONDS = 150.0
FRAME_CAP = int((STALL_SECONDS + 30.0) * 60)


def parse_range(text):
    values = []
    for part in text.split(","):
        if "-" in part:
            low, high = part.split("-")
            values.extend(range(int(low), int(high) + 1))
        else:
            values.append(int(part))
    return values


def copy_assets(folder, name):
    """A snapshot of the assets, so edits made while the runs go on do not reach them."""
    assets = folder / name
    shutil.copytree(ROOT / "assets", assets)
    return assets


def gun_only_assets(folder):
    """A copy of the assets whose grenade and bomb never come ready."""
    assets = copy_assets(folder, "assets-gun")
    for name in ("Grenade", "Bomb"):
        path = assets / "data" / f"{name}.json"
        data = json.loads(path.read_text())
        data["m_FireRate"] = 1.0e6
        path.write_text(json.dumps(data, indent=2))
    return assets


# Failures of runs that were played again; what failed runs used, kept past the work folder.
REPLAYED = []
KEPT = {}
KEPT_LOCK = threading.Lock()


def write_data(data, level):
    """The data folder a run starts from: only the stored level."""
    data.mkdir(exist_ok=True)
    (data / "prefs.json").write_text(json.dumps({"Level": level}))


def keep_failed(game, level, skill, seed, size, assets):
    """Copies what a failed run used out of the work folder, which goes at the end: the game and
    the assets once (they are shared), a data folder as it started each time. Returns the command line that
    plays the run again from there."""
    with KEPT_LOCK:
        if "folder" not in KEPT:
            KEPT["folder"] = Path(tempfile.mkdtemp(prefix="pa-balance-failed-"))
            shutil.copy2(game, KEPT["folder"] / game.name)
        kept = KEPT["folder"]
        if not (kept / assets.name).exists():
            shutil.copytree(assets, kept / assets.name)
    run = Path(tempfile.mkdtemp(prefix=f"l{level}-s{skill}-{seed}-", dir=kept))
    write_data(run / "data", level)
    return run_args(kept / game.name, level, skill, seed, size, kept / assets.name, run / "data", run / "report.json")


def run_args(game, level, skill, seed, size, assets, data, report):
    return [str(game), "--headless", "--autoplay", "--fixed-dt", "--seed", str(seed), "--bot-skill", str(skill),
            "--levels", "1", "--frames", str(FRAME_CAP), "--size", size, "--data-dir", str(data),
            "--report", str(report), "--assets", str(assets)]


def describe_failure(level, skill, seed, result, args, env):
    """One failed run: its status (the signal for a crash), the command that plays it again and the
    end of its stderr."""
    status = f"exit {result.returncode}"
    if result.returncode < 0:
        try:
            status = f"killed by {signal.Signals(-result.returncode).name}"
        except ValueError:
            status = f"killed by signal {-result.returncode}"
    names = ("SDL_VIDEODRIVER", "LP_NUM_THREADS", "SDL_AUDIODRIVER", "MESA_SHADER_CACHE_DIR")
    command = " ".join([f"{name}={shlex.quote(env[name])}" for name in names if name in env] +
                       [shlex.quote(arg) for arg in args])
    return (f"level {level} skill {skill} seed {seed}: {status}\n  command: {command}\n  stderr: "
            f"{result.stderr[-400:].strip()}")


def play(game, level, skill, seed, size, assets, work):
    """One level; returns its report entry, or a stall record when it had no outcome."""
    folder = Path(tempfile.mkdtemp(prefix=f"l{level}-s{skill}-{seed}-", dir=work))
    data = folder / "data"
    report = folder / "report.json"
    args = run_args(game, level, skill, seed, size, assets, data, report)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", LP_NUM_THREADS=os.environ.get("LP_NUM_THREADS", "1"))
    env.setdefault("MESA_SHADER_CACHE_DIR", str(ROOT / "build" / ".mesa-cache"))
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    # A run that fails is played once more before it counts as failed; every failure is told with
    # the command that plays it again, so a crash that the second try hides is still seen.
    for attempt in range(2):
        # Afresh each time: a run that won stored the next level before it failed.
        write_data(data, level)
        result = subprocess.run(args, env=env, capture_output=True, text=True)
        if result.returncode == 0 and report.exists():
            break
        failure = describe_failure(level, skill, seed, result, keep_failed(game, level, skill, seed, size, assets), env)
        print(f"\n{failure}", file=sys.stderr, flush=True)
        if attempt == 0:
            REPLAYED.append(failure)
    else:
        raise RuntimeError(f"level {level} skill {skill} seed {seed} failed twice")
    run = json.loads(report.read_text())
    shutil.rmtree(folder, ignore_errors=True)
    if run.get("levels"):
        return run["levels"][-1]
    # No outcome within the cap: the level stalled.
    return {"level": level, "outcome": None, "duration": FRAME_CAP / 60.0, "scores": run["scores"], "painted": {}}


def median_range(values, fmt="{:.0f}"):
    if not values:
        return "-"
    return (fmt + " ({}-{})").format(statistics.median(values), fmt.format(min(values)), fmt.format(max(values)))


def summarise(entries):
    wins = [e for e in entries if e["outcome"] == "SUCCESS"]
    stalls = [e for e in entries if e["outcome"] is None]
    durations = [e["duration"] for e in entries]
    player = [100.0 * e["scores"]["player"] for e in entries]
    enemy = [100.0 * e["scores"]["enemy"] for e in entries]
    painted = {}
    for kind in ("bullet", "grenade", "bomb", "bonus"):
        shares = [e["painted"].get(kind, 0.0) for e in wins if e["painted"]]
        painted[kind] = 100.0 * statistics.mean(shares) if shares else None
    return {
        "runs": len(entries),
        "wins": len(wins),
        "stalls": len(stalls),
        "duration": median_range(durations),
        "longest": max(durations) if durations else 0.0,
        "player": median_range(player),
        "enemy": median_range(enemy),
        "painted": painted,
    }


def print_table(level, rows):
    print(f"\nLevel {level}")
    header = f"{'skill':>6} {'wins':>7} {'stall':>5} {'duration s':>15} {'you %':>13} {'enemy %':>13}  painted by (wins): gun grenade bomb bonus %"
    print(header)
    for variant, s in rows:
        p = s["painted"]
        painted = " ".join("-" if p[k] is None else f"{p[k]:.0f}" for k in ("bullet", "grenade", "bomb", "bonus"))
        print(f"{variant:>6} {s['wins']:>3}/{s['runs']:<3} {s['stalls']:>5} {s['duration']:>15} {s['player']:>13} "
              f"{s['enemy']:>13}  {painted}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", default="1-10")
    parser.add_argument("--skills", default="0-3")
    parser.add_argument("--few-seeds", default="", help="skills played with only the first three seeds")
    parser.add_argument("--levels", default="1-5")
    parser.add_argument("--gun-only", default="yes", choices=["yes", "no"], help="also play skill 2 without specials")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--size", default="270x480", help="offscreen size; keep 9:16, the bot aims through it")
    parser.add_argument("--game", default=str(ROOT / "build" / "paint-arena"))
    parser.add_argument("--json", help="write every run's entry to this file, one line a run, as they end")
    parser.add_argument("--table", help="print the tables of such a file (complete or not) and stop")
    options = parser.parse_args()
    if options.table:
        results = {}
        for line in Path(options.table).read_text().splitlines():
            run = json.loads(line)
            results.setdefault((run["level"], run["variant"]), []).append(run)
        names = sorted({v for _, v in results}, key=lambda v: (v.split("/")[0], v))
        for level in sorted({l for l, _ in results}):
            print_table(level, [(v, summarise(results[(level, v)])) for v in names if (level, v) in results])
        return

    # A copy too, so a rebuild during the runs does not change the game under them.
    game = Path(options.game)
    if not game.exists():
        sys.exit(f"no game at {game}; build it first (bash scripts/build.sh release)")
    seeds, skills, levels = parse_range(options.seeds), parse_range(options.skills), parse_range(options.levels)
    work = Path(tempfile.mkdtemp(prefix="pa-balance-"))
    try:
        shutil.copy2(game, work / "paint-arena")
        game = work / "paint-arena"
        assets = copy_assets(work, "assets")
        gun_assets = gun_only_assets(work) if options.gun_only == "yes" else None
        variants = [(str(k), k, assets) for k in skills]
        if gun_assets:
            variants.append(("2/gun", 2, gun_assets))
        # Runs already in the --json file are kept and not played again.
        results = {}
        played = set()
        if options.json and Path(options.json).exists():
            for line in Path(options.json).read_text().splitlines():
                run = json.loads(line)
                results.setdefault((run["level"], run["variant"]), []).append(run)
                played.add((run["level"], run["variant"], run["seed"]))
        jobs = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
            # Seed by seed, so a table cut short still covers every level and skill.
            for seed in seeds:
                for level in levels:
                    for name, skill, assets in variants:
                        if name in options.few_seeds.split(",") and seed not in seeds[:3]:
                            continue
                        if (level, name, seed) in played:
                            continue
                        future = pool.submit(play, game, level, skill, seed, options.size, assets, work)
                        jobs[future] = (level, name, seed)
            done = 0
            lines = open(options.json, "a") if options.json else None
            failed = 0
            for future in concurrent.futures.as_completed(jobs):
                level, name, seed = jobs[future]
                # A failed run is told and left out; the others are still recorded.
                try:
                    entry = dict(future.result(), seed=seed)
                except RuntimeError as error:
                    print(f"\n{error}", file=sys.stderr, flush=True)
                    failed += 1
                    continue
                results.setdefault((level, name), []).append(entry)
                if lines:
                    lines.write(json.dumps(dict(entry, level=level, variant=name)) + "\n")
                    lines.flush()
                done += 1
                print(f"\r{done}/{len(jobs)} runs", end="", file=sys.stderr, flush=True)
        print(f" ({failed} failed)" if failed else "", file=sys.stderr)
        if REPLAYED:
            print(f"{len(REPLAYED)} run(s) failed and were played again (their tables hold the second try):",
                  file=sys.stderr)
            for failure in REPLAYED:
                print(failure, file=sys.stderr)
        for level in levels:
            print_table(level, [(name, summarise(results[(level, name)])) for name, _, _ in variants
                                if (level, name) in results])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
