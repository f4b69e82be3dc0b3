#!/usr/bin/env bash
# The preferences store's fault matrix: every fault a player's data folder can meet, each on real
# files in a temporary folder, each printing one line: the case, whether the player's data was
# kept, and what the store said.
#
# Usage: scripts/store-faults.sh [build folder]   (default: build)
# The full-disk case mounts a small tmpfs in a mount namespace of its own (root, or a container
# that allows it); the read-only cases need chattr +i. Where that is not allowed, the case says
# "skipped" and why.
set -u
build="${1:-build}"
tests="$build/bin/tycoon_tests"
tycoon="$build/bin/tycoon"
[ -x "$tests" ] && [ -x "$tycoon" ] || { echo "store-faults: build first (make build)"; exit 2; }

failed=0
# One gtest case: name, description.
run_case() {
    local filter="$1" what="$2" out said
    out=$("$tests" --gtest_filter="$filter" 2>&1)
    said=$(echo "$out" | sed -n 's/^store said: //p; s/^largest log.*/&/p' | head -1)
    if echo "$out" | grep -q '^\[  SKIPPED \]'; then
        echo "skipped  $what: $(echo "$out" | grep -m1 -A1 'Skipped' | tail -1 | sed 's/^ *//')"
    elif echo "$out" | grep -q '^\[  PASSED  \] 1 test'; then
        echo "kept     $what${said:+ -- $said}"
    else
        echo "FAILED   $what"; echo "$out" | grep -E 'Failure|Expected|Which is|actual' | head -6 | sed 's/^/         /'
        failed=1
    fi
}

run_case 'PrefsStoreFault/PrefsStoreReadOnly.*/AfterACleanClose' "read-only disk, file closed cleanly"
run_case 'PrefsStoreFault/PrefsStoreReadOnly.*/WithTheLogOfAKill' "read-only disk, log left by a kill"
run_case 'PrefsStoreSqlite.AReadOnlyFileIsReadAndChangesStayInMemory' "read-only file"
run_case 'PrefsStoreFault.AFullDiskKeepsTheDataAndWritesTheLastStateWhenThereIsRoom' "full disk (1 MB tmpfs), then room again"
run_case 'PrefsStoreSqlite.AFullDiskKeepsAPrefixThenWritesEverythingWhenThereIsRoom' "full disk (file size limit), then room again"
run_case 'PrefsStoreFault.AnotherDatabasesLogIsMovedAsideNotReplayed' "stale log of another database"
run_case 'PrefsStoreFault.ALogWithoutItsFileIsMovedAside' "log without its file"
run_case 'PrefsStoreFault.AnotherFilesChangeLogIsMovedAsideNotReplayed' "change log of another file"
run_case 'PrefsStoreFault.TheFilesOwnLogIsReplayed' "the file's own log after a kill"
run_case 'PrefsStoreFault/PrefsStoreForeignFile.IsMovedAsideBeforeAnythingIsWritten/OtherTables' "foreign SQLite file"
run_case 'PrefsStoreFault/PrefsStoreForeignFile.IsMovedAsideBeforeAnythingIsWritten/OtherColumns' "SQLite file with a foreign prefs table"
run_case 'PrefsStoreFault/PrefsStoreForeignFile.IsMovedAsideBeforeAnythingIsWritten/PrefsAndMore' "SQLite file with more tables than ours"
run_case 'PrefsStore/PrefsStoreSqliteDamaged.*/Garbage' "damaged file"
run_case 'PrefsStoreFault.ALinkInTheFilesPlaceIsLeftAlone' "file is a link (to a device, to a file)"
run_case 'PrefsStoreFault.ALinkInTheLogsPlaceIsMovedAside' "log is a link"
run_case 'PrefsStoreFault.ASecondProcessReadsAndNeverWrites' "two processes on one folder"
run_case 'PrefsStoreFault.ALongRunOfWritesKeepsTheLogSmall' "long run of writes (log size)"
run_case 'PrefsStore/PrefsStoreSqliteChangeKill.*/1' "kill inside a change"

# The program itself: a log file that cannot be created does not keep the saved game from being
# read. The saved game is written with the sqlite3 shell, which not every machine has.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if command -v sqlite3 >/dev/null; then
    mkdir -p "$work/data"
    sqlite3 "$work/data/prefs.sqlite" \
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;
         INSERT INTO prefs VALUES('IS_GAME_SAVED', 0, 1), ('NUMBER_OF_PLAYERS', 0, 2), ('CURRENT_PLAYER_ID', 0, 1);"
    touch "$work/not-a-folder"
    out=$(XDG_STATE_HOME="$work/not-a-folder" timeout 120 "$tycoon" sim --data-dir "$work/data" --continue --games 1 2>&1)
    code=$?
    if [ "$code" -eq 0 ] && ! echo "$out" | grep -q "no saved game"; then
        echo "kept     log file cannot be created: the saved game was continued -- $(echo "$out" | grep -m1 'log file')"
    else
        echo "FAILED   log file cannot be created (exit $code): $(echo "$out" | head -3)"
        failed=1
    fi
else
    echo "skipped  log file cannot be created: no sqlite3 shell to write a saved game with"
fi

[ "$failed" -eq 0 ] && echo "store-faults: every case kept the player's data" || echo "store-faults: some case FAILED"
exit $failed
