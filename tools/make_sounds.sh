#!/usr/bin/env bash
# Generates the sounds that ship in data/Sound from nothing but sox's
# synthesiser, so that every sound of the program is our own. The results are
# kept in the repository; run this only to change them (needs: sox,
# libsox-fmt-mp3). Output is repeatable (-R) and undithered (-D).
set -euo pipefail
cd "$(dirname "$0")/.."
out=data/Sound
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

rate=16000
sx() { sox -R -D "$@"; }
# tone <file> <seconds> <synth arguments...>: a mono 16-bit piece.
tone() { local f=$1 len=$2; shift 2; sx -n -r $rate -c 1 -b 16 "$tmp/$f" synth "$len" "$@"; }
quiet() { sx -n -r $rate -c 1 -b 16 "$tmp/$1" trim 0 "$2"; }
# finish <inputs...> <output>: joined, normalised to -3 dBFS.
finish() { local args=("$@"); local target=${args[-1]}; unset 'args[-1]'
  sx "${args[@]/#/$tmp/}" -r $rate -c 1 -b 16 "$target" gain -n -3; }

# Notify.wav: a short rising two-note signal (the timers' default sound).
tone n1.wav 0.16 sine 880 sine 1760 gain -6 remix - fade q 0.005 0.16 0.06
tone n2.wav 0.42 sine 1318.5 sine 2637 gain -6 remix - fade q 0.005 0.42 0.38
finish n1.wav n2.wav "$out/Notify.wav"

# Alarm-Beep.wav: two bursts of four quick beeps.
tone b.wav 0.09 square 2000 lowpass 5000 fade q 0.004 0.09 0.01
quiet gap.wav 0.07
quiet pause.wav 0.35
finish b.wav gap.wav b.wav gap.wav b.wav gap.wav b.wav pause.wav \
       b.wav gap.wav b.wav gap.wav b.wav gap.wav b.wav "$out/Alarm-Beep.wav"

# Alarm-Siren.wav: two up-and-down sweeps.
tone up.wav 0.5 sine 650-1300 sine 1300-2600 gain -6 remix - fade q 0.02 0.5 0.01
tone down.wav 0.5 sine 1300-650 sine 2600-1300 gain -6 remix - fade q 0.01 0.5 0.02
finish up.wav down.wav up.wav down.wav "$out/Alarm-Siren.wav"

# Chime-Bell.wav: three struck notes (C6, E6, G6) ringing into each other.
tone c.wav 1.9 pluck C6 fade q 0 1.9 1.2
tone e.wav 1.6 pluck E6 fade q 0 1.6 1.0 pad 0.3
tone g.wav 1.3 pluck G6 fade q 0 1.3 0.9 pad 0.6
sx -m "$tmp/c.wav" "$tmp/e.wav" "$tmp/g.wav" -r $rate -c 1 -b 16 "$out/Chime-Bell.wav" gain -n -3

# Chime-Soft.mp3: a gentle rising arpeggio (G4 B4 D5 G5), as MP3.
tone a1.wav 2.4 pluck G4 fade q 0 2.4 1.6
tone a2.wav 2.1 pluck B4 fade q 0 2.1 1.4 pad 0.25
tone a3.wav 1.8 pluck D5 fade q 0 1.8 1.2 pad 0.5
tone a4.wav 1.6 pluck G5 fade q 0 1.6 1.2 pad 0.75
sx -m "$tmp/a1.wav" "$tmp/a2.wav" "$tmp/a3.wav" "$tmp/a4.wav" "$tmp/arp.wav" gain -n -3
sx "$tmp/arp.wav" -r $rate -c 1 -C 48 "$out/Chime-Soft.mp3"

ls -l "$out"
