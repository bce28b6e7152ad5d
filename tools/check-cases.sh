# Shared by the layer checks' self-tests (sourced): a case's verdict and the summary.

failures=0

# Runs the check (the arguments after the first two) and compares its verdict with the expected
# one ("pass" or "fail"); a mismatch prints the case and the check's output and counts.
#   expect_verdict "case description" expected command [arguments ...]
expect_verdict() {
    local description="$1" expected="$2" output verdict
    shift 2
    if output="$("$@" 2>&1)"; then verdict=pass; else verdict=fail; fi
    if [ "$verdict" != "$expected" ]; then
        echo "FAILED: $description gave $verdict, expected $expected"
        echo "$output"
        failures=$((failures + 1))
    fi
}

# Prints how the cases went and exits 1 when any failed, 0 otherwise.
#   report_cases count "what was checked"
report_cases() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures of $1 $2 cases failed"
        exit 1
    fi
    echo "all $1 $2 cases passed"
    exit 0
}
