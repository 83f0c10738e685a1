"""A Wine child of the test that holds a TCP listener and a UDP socket on
loopback (the idle child's --listen), started and waited for in one place for
the console's and the window's connection tests."""
import os
import subprocess
import time


def start_port_holder(child_exe, env, folder):
    """Starts `child_exe --listen` in `folder`; returns (process, pid, tcp port, udp port)."""
    # A name relative to the working directory, which Wine shares with the test.
    report = os.path.join(folder, "ports.txt")
    child = subprocess.Popen(["wine", child_exe, "--listen", "ports.txt"], env=env, cwd=folder,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 120
    while not (os.path.exists(report) and os.path.getsize(report) > 0):
        if child.poll() is not None or time.monotonic() > deadline:
            child.kill()
            raise AssertionError("the child did not report its ports")
        time.sleep(0.2)
    with open(report) as f:
        pid, tcp_port, udp_port = (int(word) for word in f.read().split())
    return child, pid, tcp_port, udp_port


def end_child(child):
    """Ends a program the test started, by its process id, if it still runs."""
    if child.poll() is None:
        child.kill()
        child.wait(timeout=30)
