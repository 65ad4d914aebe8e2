#!@SIGMORA_PYTHON@
# A stand-in for the node flashing tool. It appends its arguments to the JSON-lines file ESPTOOL_STANDIN_LOG and
# acts on each port as ESPTOOL_STANDIN_PLAN says ("port=mode,..."; the port's base name, default "ok"):
#   ok        prints the progress lines of the tool and ends with 0
#   mismatch  says the chip is an ESP32-S3 and ends with 2 unless called with the older argument forms
#   wrongchip says so to both argument forms
#   fail      ends with 2 after a fatal error line
#   crash     kills itself
#   silent    prints nothing and waits
import json
import os
import signal
import sys
import time

args = sys.argv[1:]
log = os.environ.get("ESPTOOL_STANDIN_LOG")
if log:
    with open(log, "a", encoding="utf-8") as f:
        f.write(json.dumps(args) + "\n")

port = args[args.index("--port") + 1] if "--port" in args else ""
plan = dict(p.split("=", 1) for p in os.environ.get("ESPTOOL_STANDIN_PLAN", "").split(",") if "=" in p)
mode = plan.get(os.path.basename(port), "ok")
older = "write_flash" in args


def say(text, end="\n"):
    sys.stdout.write(text + end)
    sys.stdout.flush()


if mode == "silent":
    time.sleep(600)
    sys.exit(0)
say("esptool.py v4.7.0 (stand-in)")
say("Serial port " + port)
if mode == "wrongchip" or (mode == "mismatch" and not older):
    say("A fatal error occurred: This chip is ESP32-S3 not ESP32. Wrong --chip argument?")
    sys.exit(2)
if mode == "crash":
    os.kill(os.getpid(), signal.SIGKILL)
if mode == "fail":
    sys.stderr.write("A fatal error occurred: Could not open " + port + ", the port doesn't exist\n")
    sys.exit(2)

images = [args[i + 1] for i, a in enumerate(args[:-1]) if a.startswith("0x")]
for image in images:
    if not os.path.isfile(image):
        say("A fatal error occurred: No such file: " + image)
        sys.exit(3)
    size = os.path.getsize(image)
    say("Compressed %d bytes to %d..." % (size, size))
    if older:
        for percent in (5, 50, 100):
            say("Writing at 0x00010000... (%d %%)" % percent)
    else:
        # The newer tool redraws its bar in place, and a line may reach the host in two pieces.
        say("Writing at 0x00010000 [==>      ]  12.3% 2048/16384 bytes... ", end="\r")
        sys.stdout.write("Writing at 0x00010000 [=====>   ]  5")
        sys.stdout.flush()
        time.sleep(0.05)
        say("0.0% 8192/16384 bytes... ", end="\r")
        say("Writing at 0x00010000 [=========] 100.0% 16384/16384 bytes... ")
    say("Wrote %d bytes at %s." % (size, image))
say("Hard resetting via RTS pin...")
