"""Runs soak_driver in a run folder of its own, so that runs of the soak at the same time in one
build folder never share the files that the driver lays out in its current directory.

The driver and the simulator NL210_32.DLL are copied into the folder: under Wine the module finds
"lwconfig.lwc" and the library beside the executable, and natively the library path is the
folder. Arguments after "--" are the command: an optional wrapper (valgrind) and then the
driver's arguments, the driver itself written as @DRIVER.
"""
import os
import shutil
import subprocess
import sys

import mediatest


def main():
    parser = mediatest.argument_parser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--simulator", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    build = mediatest.Build(args.build_dir, args.runner)
    runs = mediatest.RunFolders(build, "soak")
    run_dir = runs.folder(args.name)
    driver = os.path.join(run_dir, os.path.basename(args.driver))
    shutil.copy(args.driver, driver)
    shutil.copy(args.simulator, run_dir)
    command = [driver if word == "@DRIVER" else word for word in args.command]
    code = subprocess.run(build.runner + command, cwd=run_dir, env=build.environment(run_dir)).returncode
    runs.finish(code == 0)
    return code


if __name__ == "__main__":
    sys.exit(main())
