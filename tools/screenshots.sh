#!/bin/sh
# Screenshots of every page of the studio in the light and the dark theme at 1280x800 and 1920x1080,
# taken under Xvfb from a sample database of its own (the user's data is never touched).
#   tools/screenshots.sh [build folder] [output folder]
# Needs xvfb-run and Debian's python3-pil (with XCB). Each shot starts the studio on one page, waits
# for it to settle, grabs the screen and ends the studio with SIGTERM, which closes it as a user would.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/build/screenshots}
app=$build/app/sigmora
[ -x "$app" ] || { echo "No $app: build the project first (make build)." >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb)." >&2; exit 1; }
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
data=$home/share/sigmora
subjects=$data/Subjects
records=$data/Records

card() { # file, root element, then name=value pairs
    file=$1; element=$2; shift 2
    mkdir -p "$(dirname "$file")"
    { echo '<?xml version="1.0"?>'; echo "<$element>"
      for pair in "$@"; do echo "    <${pair%%=*}>${pair#*=}</${pair%%=*}>"; done
      echo "</$element>"; } > "$file"
}
seed() {
    g1=4f6c1a52-2b1e-4c7d-9a31-0d7b5e2f9a01; g2=9b2d7e13-6a4f-4e88-8c10-3f5a2b7c1d02; g3=1c8e4b27-5d3a-4f19-b6e2-7a0c9d4e3f03
    card "$subjects/Smith Anna [$g1]/Subject.sxml" SubjectInfo GUID=$g1 LastName=Smith FirstName=Anna Gender=Female
    card "$subjects/Ivanov Ivan [$g2]/Subject.sxml" SubjectInfo GUID=$g2 LastName=Ivanov FirstName=Ivan Gender=Male
    card "$subjects/Lee Sam [$g3]/Subject.sxml" SubjectInfo GUID=$g3 LastName=Lee FirstName=Sam
    card "$subjects/Smith Anna [$g1]/2024-05-14_10-02-11/Experiment.exml" ExperimentInfo \
        DateTime=2024-05-14T10:02:11 Duration=1824 Title="Resting state, eyes closed" SubjectGuid=$g1 \
        Records="Ardena 2041.edf" Media="camera.mp4"
    card "$subjects/Smith Anna [$g1]/2024-05-15_09-40-00/Experiment.exml" ExperimentInfo \
        DateTime=2024-05-15T09:40:00 Duration=4210 Title="Stroop task" SubjectGuid=$g1 \
        Records="Ardena 2041.edf|EEG
ECG-KORA 77.edf|ECG" HasVezuVedo=true
    card "$records/2024-05-16_14-20-05/Experiment.exml" ExperimentInfo \
        DateTime=2024-05-16T14:20:05 Duration=905 Title="Pair session" SubjectGuid="$g1;$g2" \
        Records="EMG-KORA 12.bdf
EMG-KORA 13.bdf" Media="frame1.png;frame2.png;camera.mp4"
    card "$records/2024-05-17_11-00-00/Experiment.exml" ExperimentInfo \
        DateTime=2024-05-17T11:00:00 Duration=62 Title="Calibration" Records="ECG-KORA 77.edf"
}

shot() { # size, theme number (1 light, 2 dark), page, file name
    size=$1; theme=$2; page=$3; name=$4
    card "$data/Settings.xml" SigmoraSettings Language=en_US ColorTheme=$theme StartupBehaviorAction=0 \
        Tabs="$page" LastTab="$page" ShowMaximized=true FramelessWindow=true SelectedSubject= \
        LastUserGuid=4f6c1a52-2b1e-4c7d-9a31-0d7b5e2f9a01
    HOME=$home XDG_DATA_HOME=$home/share xvfb-run -a -s "-screen 0 ${size}x24" sh -c '
        "$0" -c screenshots >/dev/null 2>&1 & pid=$!
        sleep 4
        /usr/bin/python3 -c "import os, sys; from PIL import ImageGrab; ImageGrab.grab(xdisplay=os.environ[\"DISPLAY\"]).save(sys.argv[1])" "$1"
        kill -TERM $pid; wait $pid' "$app" "$out/$name.png"
    echo "$out/$name.png"
}

seed
for size in 1280x800 1920x1080; do
    for theme in 1 2; do
        [ $theme = 1 ] && look=light || look=dark
        for page in ${PAGES:-PageStart PageDatabase PageSettings PageAbout PageConsole PageRizeRiD PageMultiRizeRiD}; do
            shot $size $theme $page "$page-$look-$size"
        done
    done
done
