#!/usr/bin/env bash
# Creates the embedded demo database at the path given, with the suite's
# tables and the demo data:
#
#   create-demo-database.sh DATABASE_FILE
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
database=$1

# The path goes into an SQL string literal, where a quote is written twice.
quote="'"
literal=${database//$quote/$quote$quote}

mkdir -p "$(dirname "$database")"
{
    printf "CREATE DATABASE '%s' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n" "$literal"
    cat "$root/schema/suite.sql" "$root/schema/demo-data.sql"
    printf "COMMIT;\n"
} | isql-fb -q -bail -user SYSDBA > /dev/null
