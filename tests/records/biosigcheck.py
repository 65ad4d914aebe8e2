#!/usr/bin/python3
"""Reads a record file with BioSig (save2gdf of Debian's biosig-tools) and prints what it found as JSON:
data records, samples per channel, sampling rate, and every event as [onset in seconds from the start of the
recording, duration in seconds, text], or the error BioSig gave. Exits with 3 when BioSig is not installed."""
import datetime
import json
import shutil
import subprocess
import sys


def stamp(text):
    """BioSig's "yyyy-mm-dd hh:mm:ss.ffffff", whose seconds may be printed as 60.000000 just before a minute."""
    day, clock = text.split(' ')
    hours, minutes, seconds = clock.split(':')
    return (datetime.datetime.strptime(day, '%Y-%m-%d')
            + datetime.timedelta(hours=int(hours), minutes=int(minutes), seconds=float(seconds)))


def main(path):
    tool = shutil.which('save2gdf')
    if not tool:
        sys.exit(3)
    done = subprocess.run([tool, '-JSON', path], capture_output=True, text=True)
    if done.returncode != 0:
        json.dump({'error': (done.stderr or done.stdout).strip()}, sys.stdout)
        return
    header = json.loads(done.stdout)
    start = stamp(header['StartOfRecording'])
    events = [[(stamp(e['TimeStamp']) - start).total_seconds(), e.get('DUR', 0.0), e.get('Description', '')]
              for e in header.get('EVENT', [])]
    json.dump({'records': header['NumberOfRecords'], 'samples': header['NumberOfSamples'],
               'sfreq': header.get('Samplingrate'), 'events': events}, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1])
