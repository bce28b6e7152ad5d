# The layer order read from tools/layer-levels.txt, for the awk programs of tools/check-layers.sh
# and tools/check-link-layers.sh (plain POSIX awk: Debian's mawk runs it).

# Fills level[folder] from the table in file and gives the highest level.
function read_levels(file,    row, cell, top) {
    top = 0
    while ((getline row < file) > 0) {
        if (row ~ /^[ \t]*(#|$)/)
            continue
        split(row, cell, " ")
        level[cell[1]] = cell[2] + 0
        if (cell[2] + 0 > top)
            top = cell[2] + 0
    }
    close(file)
    return top
}

# The layer folder a path lies in: its longest leading folder that has a level, else "".
function folder_of(path,    parts, n, i, candidate, found) {
    n = split(path, parts, "/")
    found = ""
    candidate = ""
    for (i = 1; i < n; i++) {
        candidate = (i == 1) ? parts[1] : candidate "/" parts[i]
        if (candidate in level)
            found = candidate
    }
    return found
}
