#!/usr/bin/env bash
# Sourced by scripts/test.sh: sets TEST_JOBS, the number of tests ctest runs
# side by side. Much of the suite waits rather than computes (X servers and windows coming up,
# editors started as child processes, the plug-in channel's semaphores), so one test a processor
# leaves processors idle: on two processors the optimised suite took 324 s with two tests at once,
# 207 s with four and 186 s with six (the same CPU time). Three tests a processor, at most eight
# more than processors (memory). TEST_JOBS=<n> sets it.
_cores="${JOBS:-$(nproc)}"
_jobs=$((_cores * 3))
if [ "$_jobs" -gt $((_cores + 8)) ]; then _jobs=$((_cores + 8)); fi
TEST_JOBS="${TEST_JOBS:-$_jobs}"
unset _cores _jobs
