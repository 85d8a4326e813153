#!/usr/bin/python3
"""Builds the real-music set of tarvelle-music-realbench in OUTDIR, from MIDI files that Debian's
packages install (openttd-openmsx, planetblupi-music-midi): each piece is taken from its MIDI file
(an excerpt, some re-voiced: drums alone, a soft piano under sustain, swung eighths, a new tempo
map), rendered by fluidsynth with the General MIDI sound font (dry or with reverb, some encoded as
MP3 or Ogg Vorbis) and its truth derived from the same MIDI: the onsets from the note-ons, the beats
from the tempo map and time signature, the music's end from the last note's end.

Writes OUTDIR/set.tsv, one piece a line:
  name  audio  group(dev|held)  kind(steady|change)  bpm  end_ms  onsets_file  beats_file
(the truth files hold one time in ms a line). Nothing of the packages' files is kept but in OUTDIR.
Exit 77 with a message when a tool or the MIDI files are missing.
"""
import os
import shutil
import struct
import subprocess
import sys
import wave

SOUND_FONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2'
OPENMSX = '/usr/share/games/openttd/baseset/openmsx/'
BLUPI = '/usr/share/planetblupi/music/'
RATE = 44100

# name, MIDI file, how it is re-voiced, excerpt seconds, encoding, reverb, group, lead-in seconds
PIECES = [
    # chosen on: the methods and thresholds were compared on these
    ('groove110-drums', OPENMSX + 'no_work_song_redfarn.mid', 'drums', 60, 'wav', 'dry', 'dev', 0),
    ('band-cityblues120', OPENMSX + 'city_blues_redfarn.mid', 'full', 60, 'wav', 'room', 'dev', 2),
    ('softpiano-wood120', OPENMSX + 'wood_whistles.mid', 'softpiano', 60, 'wav', 'hall', 'dev', 0),
    ('orchestral-theme106', OPENMSX + 'tttheme2.mid', 'full', 60, 'ogg', 'room', 'dev', 0),
    ('accel-midnight120-150', OPENMSX + 'midnight_snow_run.mid', 'full', 100, 'mp3', 'room', 'dev', 0),
    ('swing-relax120', OPENMSX + 'relax_song.mid', 'swing', 60, 'wav', 'room', 'dev', 1),
    ('fastpiano-run170', OPENMSX + 'run_for_your_life.mid', 'piano', 60, 'wav', 'dry', 'dev', 0),
    ('fastpiano-ultimate150', OPENMSX + 'ultimate_run.mid', 'piano', 60, 'ogg', 'room', 'dev', 0),
    ('steps-fastroute128-100-136', OPENMSX + 'the_fast_route.mid', 'steps:128,100,136', 90, 'wav', 'room', 'dev', 0),
    ('steps-busy110-140-96', OPENMSX + 'busy_schedule.mid', 'steps:110,140,96', 90, 'mp3', 'room', 'dev', 1),
    ('swing-moo120', OPENMSX + 'moo_redfarn.mid', 'swing', 60, 'wav', 'room', 'dev', 0),
    ('softpiano-blupi129', BLUPI + 'music005.mid', 'softpiano', 60, 'wav', 'hall', 'dev', 0),
    # held out: never looked at while choosing
    ('groove104-drums', OPENMSX + 'keep_on_rolling.mid', 'drums', 60, 'mp3', 'dry', 'held', 0),
    ('band-mosey140', OPENMSX + 'mosey_along_redfarn.mid', 'full', 60, 'mp3', 'room', 'held', 0),
    ('softpiano-rolling104', OPENMSX + 'keep_on_rolling.mid', 'softpiano', 60, 'ogg', 'hall', 'held', 2),
    ('fastpiano-giant160', OPENMSX + 'mighty_giant_run.mid', 'piano', 60, 'wav', 'dry', 'held', 0),
    ('steps-harp130-104-140', OPENMSX + 'harp_harmony.mid', 'steps:130,104,140', 90, 'wav', 'room', 'held', 0),
    ('steps-motion120-92-120', OPENMSX + 'modern_motion.mid', 'steps:120,92,120', 90, 'mp3', 'room', 'held', 0),
    ('game-blupi100', BLUPI + 'music006.mid', 'full', 60, 'ogg', 'room', 'held', 0),
    ('band-saywhat143', OPENMSX + 'say_what_redfarn.mid', 'full', 60, 'wav', 'dry', 'held', 0),
    ('swing-basket120', OPENMSX + 'linns_basket.mid', 'swing', 60, 'mp3', 'room', 'held', 0),
    ('chamber-chemistry119', OPENMSX + 'chemistry_lab.mid', 'full', 60, 'wav', 'hall', 'held', 0),
    ('hobo-sixfour126', OPENMSX + 'the_hobo_redfarn.mid', 'full', 60, 'ogg', 'room', 'held', 0),
    ('steps-slowneasy135-100-120', OPENMSX + 'slow_neasy_redfarn.mid', 'steps:135,100,120', 90, 'ogg', 'room', 'held', 0),
]

REVERB = {
    'dry': ['-R', '0', '-C', '0'],
    'room': ['-R', '1', '-o', 'synth.reverb.room-size=0.5', '-o', 'synth.reverb.level=0.6'],
    'hall': ['-R', '1', '-o', 'synth.reverb.room-size=0.95', '-o', 'synth.reverb.level=1.0',
             '-o', 'synth.reverb.damp=0.1'],
}


def skip(why):
    print('realset: ' + why + ': skipped', file=sys.stderr)
    sys.exit(77)


def absolute(mid):
    """The file's events in one list of [tick, message], ticks from the start."""
    import mido
    events = []
    for track in mid.tracks:
        t = 0
        for msg in track:
            t += msg.time
            if msg.type != 'end_of_track':
                events.append([t, msg])
    events.sort(key=lambda e: e[0])
    return events


def tempo_map(events):
    return [(t, m.tempo) for t, m in events if m.type == 'set_tempo'] or [(0, 500000)]


def seconds_of(tick, tempos, tpb):
    s, last_t, tempo = 0.0, 0, 500000
    for t, tp in tempos:
        if t >= tick:
            break
        s += (t - last_t) * tempo / 1e6 / tpb
        last_t, tempo = t, tp
    return s + (tick - last_t) * tempo / 1e6 / tpb


def revoice(events, how, tpb):
    import mido
    notes = [m for _, m in events if m.type == 'note_on' and m.velocity > 0]
    if how == 'drums':
        return [e for e in events if e[1].is_meta or getattr(e[1], 'channel', 9) == 9]
    if how in ('piano', 'softpiano'):
        kept = [e for e in events if e[1].is_meta or getattr(e[1], 'channel', 0) != 9]
        out = []
        soft = [0]
        vels = [m.velocity for m in notes if m.channel != 9] or [64]
        lo, hi = min(vels), max(vels)
        for t, m in kept:
            if m.type == 'program_change':
                m = m.copy(program=0)
            elif m.type == 'control_change' and m.control in (7, 11, 64, 91, 93):
                continue  # the piece's own volume, pedal and effects give way to ours
            elif how == 'softpiano' and m.type == 'note_on' and m.velocity > 0:
                # pianissimo, every fifth note at velocity 1
                soft[0] += 1
                if soft[0] % 5 == 0:
                    v = 1
                elif hi - lo >= 10:
                    v = 4 + round((m.velocity - lo) * 30 / (hi - lo))
                else:
                    v = round(m.velocity * 30 / 127)
                m = m.copy(velocity=max(1, min(127, v)))
            out.append([t, m])
        if how == 'softpiano':  # the sustain pedal down through each bar, lifted just before the next
            end = max(t for t, _ in out)
            bar = 4 * tpb
            for ch in range(16):
                out.append([0, mido.Message('control_change', channel=ch, control=7, value=110)])
            for b in range(0, end + bar, bar):
                for ch in range(16):
                    out.append([b + 2, mido.Message('control_change', channel=ch, control=64, value=127)])
                    out.append([b + bar - 4, mido.Message('control_change', channel=ch, control=64, value=0)])
        else:
            for ch in range(16):
                out.append([0, mido.Message('control_change', channel=ch, control=7, value=110)])
        out.sort(key=lambda e: e[0])
        return out
    if how == 'swing':  # eighths on the offbeat moved to the last third of the beat
        out = []
        for t, m in events:
            if not m.is_meta and m.type in ('note_on', 'note_off'):
                pos = t % tpb
                if abs(pos - tpb // 2) <= tpb // 16:
                    t = t - pos + (2 * tpb) // 3
            out.append([t, m])
        out.sort(key=lambda e: e[0])
        return out
    if how.startswith('steps:'):  # a new tempo map: the bpms in equal thirds of the excerpt's bars
        bpms = [float(x) for x in how[6:].split(',')]
        out = [e for e in events if e[1].type != 'set_tempo']
        return out, bpms
    return events


def build_midi(src, how, excerpt_s, dst):
    import mido
    mid = mido.MidiFile(src)
    tpb = mid.ticks_per_beat
    events = absolute(mid)
    steps = None
    r = revoice(events, how, tpb)
    if isinstance(r, tuple):
        events, steps = r
        # the excerpt's length in ticks at the mean of the new tempi, in thirds of whole bars
        mean = sum(steps) / len(steps)
        total = int(excerpt_s * mean / 60 * tpb)
        third = (total // len(steps)) // (4 * tpb) * (4 * tpb)
        for i, bpm in enumerate(steps):
            events.append([i * third, mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(bpm))])
        events.sort(key=lambda e: (e[0], e[1].type != 'set_tempo'))
    else:
        events = r
    tempos = tempo_map(events)
    cut = 0
    while seconds_of(cut, tempos, tpb) < excerpt_s:
        cut += tpb // 4
    kept = [e for e in events if e[0] < cut or e[1].type == 'note_off' or
            (e[1].type == 'note_on' and e[1].velocity == 0)]
    kept = [e for e in kept if e[0] < cut + 8 * tpb]
    out = []
    on = set()
    for t, m in kept:
        if m.type == 'note_on' and m.velocity > 0 and t < cut:
            on.add((m.channel, m.note))
        elif m.type in ('note_off', 'note_on'):
            if (m.channel, m.note) not in on:
                continue
            on.discard((m.channel, m.note))
            t = min(t, cut)
        elif t >= cut:
            continue
        out.append([t, m])
    for ch, note in sorted(on):
        out.append([cut, mido.Message('note_off', channel=ch, note=note)])
    out.sort(key=lambda e: e[0])
    track = mido.MidiTrack()
    last = 0
    for t, m in out:
        track.append(m.copy(time=t - last))
        last = t
    track.append(mido.MetaMessage('end_of_track', time=0))
    res = mido.MidiFile(ticks_per_beat=tpb)
    res.tracks.append(track)
    res.save(dst)
    return res


def truth(mid, lead_s):
    """Onsets (note-ons within 30 ms counted once), beats, the end of the music, the tempi."""
    tpb = mid.ticks_per_beat
    events = absolute(mid)
    tempos = tempo_map(events)
    on_ticks = sorted(t for t, m in events if m.type == 'note_on' and m.velocity > 0)
    ends = [t for t, m in events if m.type == 'note_off' or (m.type == 'note_on' and m.velocity == 0)]
    onsets = []
    for t in on_ticks:
        s = seconds_of(t, tempos, tpb)
        if not onsets or s - onsets[-1] > 0.030:
            onsets.append(s)
    sigs = [(t, m.numerator, m.denominator) for t, m in events if m.type == 'time_signature'] or [(0, 4, 4)]
    beats = []
    first, last = on_ticks[0], on_ticks[-1]
    t, si = 0, 0
    while t <= last:
        while si + 1 < len(sigs) and sigs[si + 1][0] <= t:
            si += 1
        num, den = sigs[si][1], sigs[si][2]
        step = tpb * 4 // den
        if den == 8 and num % 3 == 0:
            step *= 3  # compound time: the dotted quarter is the beat
        if t >= first - step // 2:
            beats.append(seconds_of(t, tempos, tpb))
        t += step
    bpms = sorted(set(round(60e6 / tp, 1) for tk, tp in tempos if tk <= last))
    steady = max(bpms) / min(bpms) < 1.01
    end = seconds_of(max(ends + on_ticks), tempos, tpb)
    main = bpms[0] if steady else max(((seconds_of(b, tempos, tpb) - seconds_of(a, tempos, tpb), 60e6 / tp)
                                        for (a, tp), (b, _) in zip(tempos, tempos[1:] + [(last, 0)])))[1]
    if not steady:
        main = round(main, 1)
    ms = lambda xs: [round(1000 * (x + lead_s)) for x in xs]
    return ms(onsets), ms(beats), 1000 * (end + lead_s), main, steady


def pad_wave(path, lead_s, tail_s):
    with wave.open(path, 'rb') as w:
        params = w.getparams()
        frames = w.readframes(w.getnframes())
    size = params.sampwidth * params.nchannels
    with wave.open(path, 'wb') as w:
        w.setparams(params)
        w.writeframes(b'\0' * size * int(lead_s * params.framerate) + frames +
                      b'\0' * size * int(tail_s * params.framerate))


def main():
    if len(sys.argv) != 2:
        print('usage: realset.py OUTDIR', file=sys.stderr)
        return 2
    out = sys.argv[1]
    try:
        import mido  # noqa: F401
    except ImportError:
        skip('no python3-mido')
    for tool in ('fluidsynth', 'lame', 'oggenc'):
        if not shutil.which(tool):
            skip('no ' + tool)
    if not os.path.exists(SOUND_FONT):
        skip('no sound font ' + SOUND_FONT + ' (fluid-soundfont-gm)')
    pieces = [p for p in PIECES if os.path.exists(p[1])]
    if len(pieces) < len(PIECES):
        missing = sorted(set(os.path.dirname(p[1]) for p in PIECES if not os.path.exists(p[1])))
        skip('no MIDI files in ' + ', '.join(missing) + ' (openttd-openmsx, planetblupi-music-midi)')
    os.makedirs(out, exist_ok=True)
    lines = []
    for name, src, how, excerpt, enc, reverb, group, lead in pieces:
        base = os.path.join(out, name)
        mid = build_midi(src, how, excerpt, base + '.mid')
        onsets, beats, end_ms, bpm, steady = truth(mid, lead)
        wav = base + '.wav'
        if not os.path.exists(wav + '.done'):
            subprocess.run(['fluidsynth', '-ni', '-q', '-g', '0.5', '-r', str(RATE), '-F', wav] + REVERB[reverb] +
                           [SOUND_FONT, base + '.mid'], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            pad_wave(wav, lead, 5.0)
            open(wav + '.done', 'w').close()
        audio = wav
        if enc == 'mp3':
            audio = base + '.mp3'
            subprocess.run(['lame', '--quiet', '-b', '160', wav, audio], check=True)
        elif enc == 'ogg':
            audio = base + '.ogg'
            subprocess.run(['oggenc', '-Q', '-q', '5', '-o', audio, wav], check=True)
        for kind, times in (('onsets', onsets), ('beats', beats)):
            with open(base + '.' + kind, 'w') as f:
                f.write(''.join('%d\n' % t for t in times))
        lines.append('\t'.join([name, audio, group, 'steady' if steady else 'change', '%.2f' % bpm, '%.0f' % end_ms,
                                base + '.onsets', base + '.beats']))
    with open(os.path.join(out, 'set.tsv'), 'w') as f:
        f.write('\n'.join(lines) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
