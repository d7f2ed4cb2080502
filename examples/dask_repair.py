#!/usr/bin/env python3
"""Repairs a corpus with Dask: a folder of files, or one text column of a CSV file.

The same script runs on a LocalCluster of this machine (the default) and, unchanged, on a real Dask
cluster (--scheduler tcp://scheduler:8786). Dask schedules the work and runs it on its workers; each
task repairs a batch of files or one partition of the table with the Python module veltrix, which
releases the GIL, so a worker's threads all work at once.

Folder:  dask_repair.py SOURCE_DIR OUTPUT_DIR
    Every regular file under SOURCE_DIR is repaired as `veltrix-cli batch --auto` repairs it: a file
    with a repair is written under OUTPUT_DIR at the same relative path (in full, or not at all); a
    file that reads correctly, has nothing to repair or no repair found is left alone. Each file gets
    a line in OUTPUT_DIR/veltrix-report.jsonl: its path, verdict, chain (filter names), variant, way
    in, or the error. A run that stopped starts again where it stopped: the files the report names
    are not read again.

CSV:     dask_repair.py --column TEXT table.csv OUTPUT_DIR
    The column TEXT of every row is repaired as text (a str, as `veltrix-cli recode --auto` repairs
    a UTF-8 file); OUTPUT_DIR/part-NNNNN.csv holds each partition with TEXT repaired and the columns
    TEXT_verdict and TEXT_chain added. A partition whose file exists is not done again.

On a real cluster the workers read and write the files themselves, so SOURCE and OUTPUT must be
paths every worker sees the same (a shared file system); the report is written by this script. The
workers need the module veltrix installed (libveltrix's python3 module), as Dask's workers need any
module their tasks import.
"""

import argparse
import json
import os
import sys
import tempfile

import dask
import dask.dataframe as dd
from dask.distributed import Client, LocalCluster, as_completed

REPORT = "veltrix-report.jsonl"


def repair_options(args):
    """The options of veltrix.repair, as the command line names them."""
    options = {"precision": args.precision, "total_show": args.total_show}
    if args.faithful:
        options["faithful"] = True
    return options


def write_whole(path, data):
    """Writes a file in full or not at all: a temporary file beside it takes its name at the end."""
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".veltrix-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def repair_files(paths, source, output, options):
    """A task: repairs each file of a batch; returns one report line (a dict) per file."""
    import veltrix  # imported on the worker

    lines = []
    for relative in paths:
        line = {"file": relative}
        try:
            with open(os.path.join(source, relative), "rb") as f:
                data = f.read()
            result = veltrix.repair(data, **options)
            line.update(verdict=result.verdict, chain=result.chain, variant=result.variant, way=result.way)
            if result.verdict == "repaired":
                write_whole(os.path.join(output, relative), result.text)
        except (OSError, ValueError) as e:  # veltrix.Error is a ValueError: UTF-16 input, ...
            line.update(verdict="error", error=str(e))
        lines.append(line)
    return lines


def files_under(source):
    """The regular files under a folder, as paths relative to it, sorted."""
    found = []
    for folder, dirs, names in os.walk(source):
        dirs.sort()
        for name in names:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                found.append(os.path.relpath(path, source))
    return sorted(found)


def done_files(report):
    """The files a report already names. A line that a stop cut short is dropped (its file is done
    again), so that the lines appended next start on a line of their own."""
    done = set()
    if not os.path.exists(report):
        return done
    with open(report, "rb+") as f:
        data = f.read()
        if data and not data.endswith(b"\n"):
            f.truncate(data.rfind(b"\n") + 1)
            data = data[:data.rfind(b"\n") + 1]
    for line in data.decode("utf-8", "replace").splitlines():
        try:
            done.add(json.loads(line)["file"])
        except (ValueError, KeyError, TypeError):
            continue
    return done


def repair_folder(client, args):
    source, output = os.path.abspath(args.source), os.path.abspath(args.output)
    os.makedirs(output, exist_ok=True)
    report = os.path.join(output, REPORT)
    done = done_files(report)
    todo = [p for p in files_under(source) if p not in done and not (source == output and p == REPORT)]
    print(f"{len(todo)} files to repair ({len(done)} done before)", file=sys.stderr)
    batches = [todo[i:i + args.batch] for i in range(0, len(todo), args.batch)]
    options = repair_options(args)
    futures = client.map(repair_files, batches, source=source, output=output, options=options, pure=False)
    counts = {}
    with open(report, "a", encoding="utf-8") as f:
        for future in as_completed(futures):
            for line in future.result():
                f.write(json.dumps(line, ensure_ascii=False) + "\n")
                counts[line["verdict"]] = counts.get(line["verdict"], 0) + 1
            f.flush()  # what is in the report is done, whenever the run stops
    print(", ".join(f"{n} {verdict}" for verdict, n in sorted(counts.items())) or "nothing to do", file=sys.stderr)
    return 1 if counts.get("error") else 0


def repair_column(frame, column, options):
    """A partition with its column repaired and the verdict and chain beside it."""
    import veltrix  # imported on the worker

    texts, verdicts, chains = [], [], []
    for value in frame[column]:
        if not isinstance(value, str):  # an empty cell
            texts.append(value)
            verdicts.append("nothing-to-repair")
            chains.append("")
            continue
        result = veltrix.repair(value, **options)
        texts.append(result.text)
        verdicts.append(result.verdict)
        chains.append(" ".join(result.chain))
    frame = frame.copy()
    frame[column] = texts
    frame[column + "_verdict"] = verdicts
    frame[column + "_chain"] = chains
    return frame


@dask.delayed
def write_partition(frame, path, column, options):
    frame = repair_column(frame, column, options)
    folder = os.path.dirname(path)
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".veltrix-", suffix=".csv")
    os.close(fd)
    try:
        frame.to_csv(temporary, index=False)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise
    return len(frame)


def repair_table(client, args):
    output = os.path.abspath(args.output)
    os.makedirs(output, exist_ok=True)
    frame = dd.read_csv(args.source, dtype=str, keep_default_na=False, na_values=[], blocksize=args.blocksize)
    if args.column not in frame.columns:
        print(f"dask_repair.py: {args.source} has no column {args.column!r}", file=sys.stderr)
        return 2
    options = repair_options(args)
    tasks = []
    for i, part in enumerate(frame.to_delayed()):
        path = os.path.join(output, f"part-{i:05d}.csv")
        if not os.path.exists(path):
            tasks.append(write_partition(part, path, args.column, options))
    print(f"{len(tasks)} of {frame.npartitions} partitions to repair", file=sys.stderr)
    rows = sum(f.result() for f in as_completed(client.compute(tasks)))
    print(f"{rows} rows repaired", file=sys.stderr)
    return 0


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source", help="a folder of files, or a CSV file with --column")
    parser.add_argument("output", help="the folder the repaired files (or partitions) and the report go to")
    parser.add_argument("--scheduler", help="the address of a running Dask scheduler (tcp://scheduler:8786); "
                                            "default: a LocalCluster of this machine")
    parser.add_argument("--workers", type=int, help="LocalCluster: workers (default: as Dask shares the cores out)")
    parser.add_argument("--threads", type=int, help="LocalCluster: threads of each worker (default: as Dask "
                                                    "shares the cores out)")
    parser.add_argument("--column", help="repair this column of a CSV file")
    parser.add_argument("--batch", type=int, default=100, help="files in one task (default 100)")
    parser.add_argument("--blocksize", default="16MB", help="CSV bytes in one partition (default 16MB)")
    parser.add_argument("--precision", type=int, default=7, help="as veltrix-cli --precision (default 7)")
    parser.add_argument("--total-show", type=int, default=20, help="as veltrix-cli --total-show (default 20)")
    parser.add_argument("--faithful", action="store_true", help="as veltrix-cli --faithful")
    args = parser.parse_args(argv)

    if args.scheduler:
        client, cluster = Client(args.scheduler), None
    else:
        # One worker runs in this process (its threads share the module; the GIL is released); more
        # are processes that talk over this machine's loopback only.
        processes = args.workers != 1
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=args.threads, processes=processes,
                               dashboard_address=None, **({"host": "127.0.0.1"} if processes else {}))
        client = Client(cluster)
    try:
        if args.column:
            return repair_table(client, args)
        if not os.path.isdir(args.source):
            parser.error(f"{args.source} is no folder (a CSV file needs --column)")
        return repair_folder(client, args)
    finally:
        client.close()
        if cluster:
            cluster.close()


if __name__ == "__main__":
    sys.exit(main())
