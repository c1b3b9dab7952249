#!/usr/bin/env bash
# Runs one test program inside the Bochs x86 emulator with an AVX-512 processor model and prints
# its output and its exit code; the script's own exit code is the program's (or 124 when the
# emulator times out, 125 when the harness itself fails).
#
#   tools/avx512-emu/run.sh [OPTIONS] PROGRAM [-- ARGS...]
#
#   --filter PATTERN   gtest filter, given to the program as --gtest_filter=PATTERN
#   --cpu MODEL        Bochs processor model (default corei7_skylake_x: AVX-512 F/CD/BW/DQ/VL;
#                      tigerlake and corei7_icelake_u have more but the kernel stops early in
#                      their boot; `bochs --help cpu` lists the models)
#   --megs N           guest memory in MiB (default 2048)
#   --timeout SECONDS  wall-clock limit of the emulator (default 3600)
#   --env NAME=VALUE   an environment variable for the program (repeatable)
#   --cpuinfo          print the guest's /proc/cpuinfo flags before the program runs
#   --keep DIR         keep the boot image, the initramfs tree and the Bochs files in DIR
#   --verbose          show the kernel's boot messages
#   --append ARGS      more kernel command-line arguments
#
# The guest is a Debian kernel (the package linux-image-amd64 depends on, fetched once with
# apt-get download into the cache), an initramfs holding busybox-static, the program, every shared
# library ldd lists and the loader, and an /init that runs the program and powers off. GRUB
# (grub-mkrescue) boots it from a CD image; the console is the first serial port, written to a file
# that this script follows. The Debian packages come from scripts/deps.sh --emu.
#
# Cache: $AVX512_EMU_CACHE (default ~/.cache/avx512-emu) holds the kernel.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"

CPU=corei7_skylake_x
MEGS=2048
TIMEOUT=3600
FILTER=""
KEEP=""
CPUINFO=0
VERBOSE=0
APPEND=""
ENVS=()
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit "${1:-2}"; }
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) FILTER="$2"; shift 2 ;;
    --filter=*) FILTER="${1#*=}"; shift ;;
    --cpu) CPU="$2"; shift 2 ;;
    --megs) MEGS="$2"; shift 2 ;;
    --timeout) TIMEOUT="$2"; shift 2 ;;
    --env) ENVS+=("$2"); shift 2 ;;
    --cpuinfo) CPUINFO=1; shift ;;
    --verbose) VERBOSE=1; shift ;;
    --append) APPEND="$2"; shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    -h|--help) usage 0 ;;
    --) shift; break ;;
    -*) echo "run.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
PROGRAM="$(readlink -f "$1")"; shift
[ "${1:-}" = "--" ] && shift
ARGS=("$@")
[ -x "$PROGRAM" ] || { echo "run.sh: $PROGRAM is not an executable" >&2; exit 125; }
[ -n "$FILTER" ] && ARGS=("--gtest_filter=$FILTER" "${ARGS[@]}")

fail() { echo "run.sh: $*" >&2; exit 125; }

# Bochs 2.7 takes an AVX-512 gather whose index is in a register 16-31 for an invalid opcode: such
# programs die of SIGILL (exit 132) where a real processor runs them. Build them with
# -DNEMRO_AVX512_EMU=ON, which keeps the compiler off those registers.
if objdump -d --no-show-raw-insn "$PROGRAM" 2>/dev/null | grep -Eq 'gather[a-z]*[[:space:]]+[^ ]*\(%[a-z0-9]*,%[xyz]mm(1[6-9]|2[0-9]|3[01]),'; then
  echo "run.sh: warning: $(basename "$PROGRAM") has AVX-512 gathers indexed by registers 16-31, which Bochs refuses;" \
       "build it with -DNEMRO_AVX512_EMU=ON" >&2
fi

# The emulator, the boot loader, busybox and the kernel package's tools (optional group).
bash "$ROOT/scripts/deps.sh" --emu >&2 || fail "could not install the emulator packages"

CACHE="${AVX512_EMU_CACHE:-$HOME/.cache/avx512-emu}"
mkdir -p "$CACHE"
KERNEL="$CACHE/vmlinuz"
if [ ! -s "$KERNEL" ]; then
  pkg="$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ {print $2; exit}')"
  [ -n "$pkg" ] || fail "no kernel package behind linux-image-amd64 (apt-get update?)"
  echo "run.sh: fetching $pkg" >&2
  tmp="$(mktemp -d)"
  (cd "$tmp" && chmod 777 . && apt-get download -q "$pkg" >&2) || fail "apt-get download $pkg failed"
  dpkg-deb -x "$tmp"/*.deb "$tmp/x"
  cp "$tmp"/x/boot/vmlinuz-* "$KERNEL.part" && mv "$KERNEL.part" "$KERNEL"
  rm -rf "$tmp"
fi

if [ -n "$KEEP" ]; then WORK="$(readlink -f "$KEEP")"; rm -rf "$WORK"; mkdir -p "$WORK"
else WORK="$(mktemp -d "${TMPDIR:-/tmp}/avx512-emu.XXXXXX")"; fi
# Bochs ignores SIGTERM and runs in script(1)'s own session, out of reach of timeout's signals:
# this run's emulator (the one reading this run's bochsrc) is killed by its process id.
stopBochs() {
  local p
  for p in $(pgrep -f -- "-f $WORK/bochsrc" 2>/dev/null); do kill -9 "$p" 2>/dev/null || true; done
}
cleanUp() {
  stopBochs
  [ -n "$KEEP" ] || rm -rf "$WORK"
}
trap cleanUp EXIT
trap 'exit 130' INT TERM

# The initramfs: busybox, the program (without its debugging sections), its libraries, the loader.
R="$WORK/root"
mkdir -p "$R"/{bin,dev,proc,sys,tmp,run,test,etc}
cp /bin/busybox "$R/bin/busybox"
for a in sh mount umount poweroff cat echo grep sed sleep uname mkdir ls; do ln -s busybox "$R/bin/$a"; done
objcopy --strip-debug "$PROGRAM" "$R/test/program" 2>/dev/null || cp "$PROGRAM" "$R/test/program"
ldd "$PROGRAM" | awk '/=> \// {print $3} /^[[:space:]]*\/[^ ]+ \(/ {print $1}' | sort -u | while read -r lib; do
  real="$(readlink -f "$lib")"
  mkdir -p "$R$(dirname "$lib")"
  cp "$real" "$R$lib"
done
if ldd "$PROGRAM" | grep -q "not found"; then ldd "$PROGRAM" | grep "not found" >&2; fail "missing libraries"; fi
# The loader: the program's interpreter, at the path the program names.
interp="$(readelf -l "$PROGRAM" | sed -n 's/.*Requesting program interpreter: \(.*\)\]/\1/p')"
if [ -n "$interp" ] && [ ! -e "$R$interp" ]; then mkdir -p "$R$(dirname "$interp")"; cp "$(readlink -f "$interp")" "$R$interp"; fi
# Merged /usr: /lib64 and /lib may be named through either path.
for d in lib lib64; do
  if [ -d "$R/usr/$d" ] && [ ! -e "$R/$d" ]; then ln -s "usr/$d" "$R/$d"; fi
done

quote() { printf "'%s' " "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
{
  echo '#!/bin/sh'
  echo 'mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev; mount -t tmpfs tmp /tmp'
  echo 'echo "avx512-emu: guest up: $(cat /proc/uptime)"'
  [ "$CPUINFO" = 1 ] && echo 'echo "avx512-emu: cpu: $(grep -m1 "model name" /proc/cpuinfo)"; echo "avx512-emu: flags: $(grep -m1 ^flags /proc/cpuinfo)"'
  echo 'export HOME=/tmp TMPDIR=/tmp QT_QPA_PLATFORM=offscreen LANG=C'
  for e in "${ENVS[@]+"${ENVS[@]}"}"; do printf 'export %s\n' "$(quote "$e")"; done
  printf 'cd /tmp; /test/program '
  for a in "${ARGS[@]+"${ARGS[@]}"}"; do quote "$a"; done
  echo '</dev/null'
  echo 'rc=$?'
  echo 'echo "avx512-emu: guest time: $(cat /proc/uptime)"'
  echo 'echo "avx512-emu: exit code $rc"'
  echo 'sleep 1'  # the serial port drains
  echo 'poweroff -f'
  echo 'sleep 5'
} > "$R/init"
chmod +x "$R/init"
(cd "$R" && find . | cpio -o -H newc --quiet) > "$WORK/initrd.img"

# Bochs 2.7 reports XSAVE sizes the kernel finds inconsistent, whereupon it turns XSAVE (and with
# it every AVX state) off: the compacted size in CPUID leaf 0xD sub-leaf 1 is the standard one
# (clearcpuid=xsaves,xsavec: the kernel takes the standard format, whose size is right), and the
# protection-key state is listed with no size (nopku, clearcpuid=pku,ospke: the kernel neither
# uses nor enables it).
CPUFIX="nopku clearcpuid=pku,ospke,xsaves,xsavec"
QUIET="quiet loglevel=3"
[ "$VERBOSE" = 1 ] && QUIET=""
# The boot image: GRUB for a PC BIOS, the kernel and the initramfs.
I="$WORK/iso"
mkdir -p "$I/boot/grub"
cp "$KERNEL" "$I/boot/vmlinuz"
mv "$WORK/initrd.img" "$I/boot/initrd.img"
cat > "$I/boot/grub/grub.cfg" <<CFG
set timeout=0
set default=0
serial --unit=0 --speed=115200
terminal_input serial
terminal_output serial
menuentry avx512-emu {
  linux /boot/vmlinuz console=ttyS0,115200 rdinit=/init $QUIET $CPUFIX mitigations=off tsc=reliable $APPEND
  initrd /boot/initrd.img
}
CFG
grub-mkrescue -o "$WORK/boot.iso" "$I" --compress=no >"$WORK/grub-mkrescue.log" 2>&1 \
  || { cat "$WORK/grub-mkrescue.log" >&2; fail "grub-mkrescue failed"; }
rm -rf "$I"
[ -n "$KEEP" ] || rm -rf "$R"

# Bochs: the console on COM1 into a file, clock decoupled from the host.
SERIAL="$WORK/serial.txt"
: > "$SERIAL"
cat > "$WORK/bochsrc" <<RC
megs: $MEGS
cpu: model=$CPU, count=1, ips=400000000, reset_on_triple_fault=0
romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/vgabios/vgabios.bin
pci: enabled=1, chipset=i440fx
display_library: term
ata0: enabled=1, ioaddr1=0x1f0, ioaddr2=0x3f0, irq=14
ata0-master: type=cdrom, path="$WORK/boot.iso", status=inserted
boot: cdrom
com1: enabled=1, mode=file, dev="$SERIAL"
clock: sync=none, time0=local
log: $WORK/bochs.log
panic: action=fatal
error: action=report
info: action=ignore
debug: action=ignore
mouse: enabled=0
sound: driver=dummy
RC

# Debian builds Bochs with its debugger, which stops before the first instruction: continue.
echo c > "$WORK/debugger.rc"

start=$(date +%s)
echo "run.sh: booting $(basename "$PROGRAM") on Bochs ($CPU, ${MEGS} MiB)" >&2
# Debian's Bochs has no display-less library: the text one draws into a pseudo-terminal of
# script(1) whose screen is thrown away.
( cd "$WORK" && exec timeout -k 10 "$TIMEOUT" env TERM=vt100 script -qec "bochs -q -f '$WORK/bochsrc' -rc '$WORK/debugger.rc' 2>'$WORK/bochs.out'" /dev/null >/dev/null </dev/null ) &
bpid=$!
tail -n +1 -f --pid=$bpid "$SERIAL" &
tpid=$!
set +e
wait $bpid; brc=$?
stopBochs
set -e
sleep 0.3; kill $tpid 2>/dev/null || true; wait $tpid 2>/dev/null || true
echo "run.sh: emulator ran $(( $(date +%s) - start )) s (Bochs exit $brc)" >&2

rc="$(tr -d '\r' < "$SERIAL" | sed -n 's/^avx512-emu: exit code \([0-9]*\)$/\1/p' | tail -1)"
if [ -z "$rc" ]; then
  if [ "$brc" = 124 ]; then echo "run.sh: timed out after $TIMEOUT s" >&2; exit 124; fi
  echo "run.sh: the guest gave no exit code; Bochs said:" >&2
  tail -20 "$WORK/bochs.out" >&2
  exit 125
fi
exit "$rc"
