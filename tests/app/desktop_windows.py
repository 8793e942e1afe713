#!/usr/bin/python3
"""The real program's windows on ordinary desks, driven like a person under a private X server
with a window manager, with no printer installed:

- screens: on 1366 x 768, 1920 x 1080 and 2560 x 1440 at a scale factor of 2, the user is told
  once that no printer is installed, and the preview opens with its frame and toolbar on the
  screen;
- closing: a preview closed with Alt+F4, twice, never ends the program; a second print click
  closes the open preview and shows a new one; closing the entry window while a preview is open
  ends the program with status 0 and leaves no temporary file.

Keys go through the keyboard to the active window (qmdesktop's key_to), never with xdotool's
`key --window`, which can leave Alt+F4 held down: see qmdesktop.Desktop.key.

usage: desktop_windows.py QUILLMARK SOURCE_DIR {screens|closing} [--shots DIR]"""

import argparse
import glob
import os
import sys
import tempfile
import time

NO_PRINTER_TITLE = "^Quillmark$"  # message boxes are captioned with the application title
SCREENS = [(1366, 768, 1), (1920, 1080, 1), (2560, 1440, 2)]


def start(desktop, program, scale=1):
    """The program with no printer installed and a temporary folder of its own."""
    temp = tempfile.mkdtemp(prefix="quillmark-temp-")
    env = {"QUILLMARK_TODAY": "2024-10-20", "TMPDIR": temp,
           # A scheduler that is not there: no printer is installed.
           "CUPS_SERVER": os.path.join(temp, "no-scheduler.sock")}
    if scale != 1:
        env["QT_SCALE_FACTOR"] = str(scale)
    app = qmdesktop.Quillmark(desktop, program, qmdesktop.gbk_settings([]), env=env)
    return app, temp


def open_preview(desktop, app, failures, label):
    """Clicks print, answers the one message that no printer is installed, returns the preview."""
    app.click_print()
    box = desktop.find_window(NO_PRINTER_TITLE, timeout=20)
    desktop.key_to(box, "Return")
    desktop.find_window(NO_PRINTER_TITLE, gone=True, timeout=10)
    preview = desktop.find_window(qmdesktop.PREVIEW_TITLE, timeout=20)
    time.sleep(1.0)
    if desktop.xdo("search", "--onlyvisible", "--name", NO_PRINTER_TITLE, check=False).split():
        failures.append(f"{label}: told more than once that no printer is installed")
    return preview


def on_screen(desktop, window, label, scale):
    x, y, w, h = desktop.geometry(window)
    sw, sh = desktop.size
    failures = []
    if x < 0 or y < 0 or x + w > sw or y + h > sh:
        failures.append(f"{label}: the window lies at {(x, y, w, h)}, not inside the "
                        f"{sw} x {sh} screen")
    # The title bar and both toolbar rows: 2 rows of 52 pixels below the skin's title bar.
    toolbar_bottom = y + (qmdesktop.SKIN_FRAME[1] + 2 + 2 * 52) * scale
    if y < 0 or toolbar_bottom > sh:
        failures.append(f"{label}: the toolbar is not on the screen")
    return failures


def check_screens(program, shots):
    failures = []
    for width, height, scale in SCREENS:
        label = f"{width} x {height} at {scale}"
        desktop = qmdesktop.Desktop(width, height)
        try:
            app, temp = start(desktop, program, scale)
            try:
                preview = open_preview(desktop, app, failures, label)
                failures += on_screen(desktop, preview, label, scale)
                if shots:
                    desktop.screenshot("root", os.path.join(shots, f"preview-{width}x{height}.png"))
                desktop.key_to(preview, "alt+F4")
                desktop.find_window(qmdesktop.PREVIEW_TITLE, gone=True)
            finally:
                app.close()
        except qmdesktop.DesktopError as e:
            failures.append(f"{label}: {e}")
        finally:
            desktop.close()
    return failures


def check_closing(program):
    failures = []
    desktop = qmdesktop.Desktop(1366, 768)
    try:
        app, temp = start(desktop, program)
        try:
            # Alt+F4 on two previews in turn: each closes, the program goes on.
            for n in (1, 2):
                preview = open_preview(desktop, app, failures, f"Alt+F4 {n}")
                desktop.key_to(preview, "alt+F4")
                desktop.find_window(qmdesktop.PREVIEW_TITLE, gone=True)
                time.sleep(1.0)
                if app.process.poll() is not None:
                    failures.append(f"closing preview {n} ended the program")
                    return failures
            # A second print click while a preview is open: one preview, the new one.
            first = open_preview(desktop, app, failures, "first click")
            desktop.activate(app.window)
            second = open_preview(desktop, app, failures, "second click")
            previews = desktop.xdo("search", "--onlyvisible", "--name", qmdesktop.PREVIEW_TITLE,
                                   check=False).split()
            if previews != [second] or second == first:
                failures.append(f"after a second print click the previews are {previews}, "
                                f"not only the new one")
            # Closing the entry window with a preview open ends the program.
            desktop.key_to(app.window, "alt+F4")
            try:
                status = app.process.wait(timeout=10)
            except Exception:
                failures.append("closing the entry window did not end the program")
                return failures
            if status != 0:
                failures.append(f"the program ended with status {status}")
            left = glob.glob(os.path.join(temp, "RPG*.tmp"))
            if left:
                failures.append(f"temporary files left: {left}")
        finally:
            app.close()
    except qmdesktop.DesktopError as e:
        failures.append(str(e))
    finally:
        desktop.close()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillmark")
    parser.add_argument("source")
    parser.add_argument("check", choices=("screens", "closing"))
    parser.add_argument("--shots", help="folder for screenshots of the previews")
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.source, "tools", "desktop"))
    global qmdesktop
    import qmdesktop  # noqa: E402
    if args.check == "screens":
        failures = check_screens(args.quillmark, args.shots)
    else:
        failures = check_closing(args.quillmark)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
