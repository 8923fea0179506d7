#!/usr/bin/env python3
"""The clerk's waits in one table, each beside its floor, for one build or two by turns.

    bench/wait_table.py AFTER_BUILD [BEFORE_BUILD] [--busy | --loops=N] [--only=first_wait,together,...]

Each build folder needs the benchmarks (NORIX_BENCH=ON). With two builds every measure runs
for the second, then the first, so that a change of load falls on both alike. --busy runs as
many busy loops beside the whole run as the machine has cores (--loops=N: N loops), from a
minute before the first measure. A measure a build does not
have (an older build's missing benchmark) is left empty. The load is read at the start and
end of each measure. Rows:

- first wait of a fresh process (run-first-wait.sh): 销售查单 / 对账单 first year search
  beside the C floor and the sqlite3 client; 存货查询 / 客户应收账款统计表 first screen;
- 供应商应付款统计 first screen and 销售收款's opening and New command, beside their floors;
- the product search after a log row and after a product changed (the kept rows read
  again, as at a session's first search), narrow and one broad word;
- a 50-line note saved beside its recorded statements;
- 对账单 and 销售查单 open together after a year's search each: peak and resident MB;
- start-up to the login window beside bench/dialog_floor (whole processes in turn, 40
  each, medians of the pairs' ratios).
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CACHE = os.environ.get('NORIX_FIRM_CACHE') or os.path.join(
    os.environ.get('XDG_CACHE_HOME') or os.path.expanduser('~/.cache'), 'norix-bench', 'firm-cache')


def load():
    with open('/proc/loadavg') as f:
        return f.read().split()[0]


def bench(build, program, regex, work):
    """Runs one benchmark program with a filter; returns {name: entry} or None."""
    binary = os.path.join(build, 'bench', program)
    if not os.path.exists(binary):
        return None
    out = os.path.join(work, 'out.json')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', NORIX_FIRM_CACHE=CACHE,
               NORIX_HOME=os.path.join(work, 'home'), NORIX_WINDOWS_WORK=os.path.join(work, 'windows'))
    os.makedirs(env['NORIX_WINDOWS_WORK'], exist_ok=True)
    listed = subprocess.run([binary, '--benchmark_list_tests', '--benchmark_filter=' + regex],
                            env=env, capture_output=True, text=True)
    if listed.returncode != 0 or not listed.stdout.strip():
        return None
    run = subprocess.run([binary, '--benchmark_filter=' + regex, '--benchmark_out=' + out,
                          '--benchmark_out_format=json'], env=env, capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(f'{binary} {regex} failed:\n{run.stderr[-2000:]}\n')
        return None
    with open(out) as f:
        # names without their run settings (iterations:N, manual_time)
        return {'/'.join(x for x in b['name'].split('/') if not x.startswith('iterations:') and x != 'manual_time'): b
                for b in json.load(f)['benchmarks']}


def first_wait(build):
    if not os.path.exists(os.path.join(build, 'bench', 'bench_windows')):
        return None
    run = subprocess.run(['bash', os.path.join(ROOT, 'bench', 'run-first-wait.sh'), build],
                         capture_output=True, text=True, env=dict(os.environ, NORIX_FIRM_CACHE=CACHE))
    rows = {}
    header = None
    for line in run.stdout.splitlines():
        parts = line.split()
        if parts and parts[0] == 'window':
            header = parts
        elif header and len(parts) == len(header):
            rows[parts[0]] = dict(zip(header, parts))
    return rows


def startup(build, floor, home, runs=40):
    program = os.path.join(build, 'norix')
    if not os.path.exists(program) or not os.path.exists(floor):
        return None
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', NORIX_CLOSE_WHEN_SHOWN='1', NORIX_HOME=home)

    def once(cmd):
        t = time.perf_counter()
        subprocess.run([cmd], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return (time.perf_counter() - t) * 1e3

    for _ in range(2):
        once(program), once(floor)
    pairs = []
    for i in range(runs):
        if i % 2:
            f, p = once(floor), once(program)
        else:
            p, f = once(program), once(floor)
        pairs.append((p, f))
    return {'program_ms': statistics.median(p for p, _ in pairs),
            'floor_ms': statistics.median(f for _, f in pairs),
            'ratio': statistics.median(p / f for p, f in pairs)}


def fmt(v, digits=1):
    return '' if v is None else f'{v:.{digits}f}'


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    busy = '--busy' in sys.argv or any(a.startswith('--loops=') for a in sys.argv)
    count = next((int(a[len('--loops='):]) for a in sys.argv if a.startswith('--loops=')), os.cpu_count() or 2)
    if not args:
        sys.exit(__doc__)
    builds = [os.path.abspath(a) for a in args]
    names = ['after', 'before'][:len(builds)]
    loops = []
    if busy:
        loops = [subprocess.Popen(['sh', '-c', 'while :; do :; done']) for _ in range(count)]
        time.sleep(60)  # the load average follows the loops over a minute
    work = tempfile.mkdtemp()
    home = os.path.join(work, 'start-home')
    os.makedirs(home)
    subprocess.run(['bash', os.path.join(ROOT, 'scripts', 'prepare-data.sh'),
                    os.path.join(builds[0], 'norix'), home], check=True, capture_output=True)
    floor = os.path.join(builds[0], 'bench', 'dialog_floor')
    results = {n: {} for n in names}
    try:
        measures = [
            ('first_wait', lambda b: first_wait(b)),
            ('together', lambda b: bench(b, 'bench_windows', '^Together/', work)),
            ('windows', lambda b: bench(b, 'bench_windows',
                                        '^Windows/(supplier_balances|receipt)/(screen|new)_vs_floor', work)),
            ('search', lambda b: bench(b, 'bench_masterdata', '^SearchShown/after_write', work)),
            ('save', lambda b: bench(b, 'bench_salebill', '^BM_Save/50', work)),
            ('startup', lambda b: startup(b, floor, home)),
        ]
        only = [a[len('--only='):].split(',') for a in sys.argv if a.startswith('--only=')]
        for key, measure in measures:
            if only and key not in only[0]:
                continue
            for name, build in reversed(list(zip(names, builds))):
                start = load()
                results[name][key] = measure(build)
                results[name][key + '_load'] = f'{start}-{load()}'
                sys.stderr.write(f'{key} {name} done (load {results[name][key + "_load"]})\n')
    finally:
        for p in loops:
            p.kill()
    print(f'# {"busy, " + str(len(loops)) + " loops" if busy else "no loops of its own"}; '
          f'load {load()} at the end; {os.cpu_count()} cores\n')
    print('| what | ' + ' | '.join(names) + ' | load |')
    print('|---|' + '---|' * len(names) + '---|')

    def row(label, key, pick):
        cells = []
        for n in names:
            try:
                cells.append(pick(results[n][key]) or '')
            except (KeyError, TypeError, ValueError, ZeroDivisionError):
                cells.append('')
        loads = ', '.join(results[n].get(key + '_load', '') for n in names)
        print(f'| {label} | ' + ' | '.join(cells) + f' | {loads} |')

    def fw(window, what):
        def pick(r):
            w = r[window]
            if what == 'search':
                return f"{w['search_ms']} ms; C {w['C_ms']}, client {w['client_ms']} ({w['/C']}x / {w['/client']}x)"
            return f"{w['screen_ms']} ms"
        return pick

    row('销售查单 first year search, fresh process', 'first_wait', fw('sales_list', 'search'))
    row('对账单 first year search, fresh process', 'first_wait', fw('statement', 'search'))
    row('存货查询 first screen, fresh process', 'first_wait', fw('stock_query', 'screen'))
    row('客户应收账款统计表 first screen, fresh process', 'first_wait', fw('partner_balances', 'screen'))

    def window(name, counter):
        def pick(r):
            b = r[name]
            if counter == 'first':
                return f"{fmt(b['first_screen_ms'])} ms; floor {fmt(b['first_floor_ms'])}"
            return f"{fmt(b['real_time'])} ms; floor {fmt(b['plain_ms'])} ({fmt(b['ratio'], 2)}x)"
        return pick

    row('供应商应付款统计 first screen, fresh process', 'windows',
        window('Windows/supplier_balances/screen_vs_floor', 'first'))
    row('销售收款 opening, fresh process', 'windows', window('Windows/receipt/screen_vs_floor', 'first'))
    row('销售收款 New command', 'windows', window('Windows/receipt/new_vs_floor', 'turns'))
    for label, args_ in (('narrow, after a log row', '0/0'), ('narrow, after a product changed', '0/1'),
                         ('broad word, after a log row', '2/0'), ('broad word, after a product changed', '2/1')):
        row('product search, ' + label, 'search',
            window(f'SearchShown/after_write/{args_}', 'turns'))
    row('save a 50-line note', 'save', window('BM_Save/50', 'turns'))

    def together(r):
        b = r['Together/statement+sales_list']
        rss = b.get('rss_MB')
        return f"peak {fmt(b['peak_MB'])} MB" + (f", resident {fmt(rss)} MB" if rss else '')

    row('对账单 + 销售查单 open together', 'together', together)
    row('start-up to the login window', 'startup',
        lambda r: f"{fmt(r['program_ms'])} ms; floor {fmt(r['floor_ms'])} ({fmt(r['ratio'], 2)}x)")


if __name__ == '__main__':
    main()
