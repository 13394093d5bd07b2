#!/usr/bin/env bash
# backoffice report on a small demo database, with no display: the PDF of a report, the screen's
# refusals with their messages and statuses, and no PDF left behind by a failure.
set -uo pipefail
program=$1
demodb=$2
reports=$3
fixtures=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR
export LANG=C LC_ALL=C XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
failed=0
db=$work/demo.sqlite
"$demodb" --quiet --database "sqlite:$db" --clients 200 --quotes 300 --branches 3 --seed 1 || exit 1

# run NAME EXPECTED_STATUS ARGS...: a batch run on the demo database into $work/NAME.pdf.
run() {
  local name=$1 expected=$2
  shift 2
  local status=0
  "$program" report --database "sqlite:$db" --reports "${run_reports:-$reports}" --pdf "$work/$name.pdf" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "$name: exit status $status, expected $expected" >&2
    cat "$work/$name.err" >&2
    failed=1
  fi
}
expect() {
  if ! grep -qF -- "$3" "$work/$1.$2"; then
    echo "$1: std$2 lacks '$3':" >&2
    cat "$work/$1.$2" >&2
    failed=1
  fi
}
# A failure leaves neither the PDF nor a partial file beside it.
nopdf() {
  if [ -n "$(ls -A "$work" | grep -F "$1.pdf")" ]; then
    echo "$1: a PDF was left behind: $(ls -a "$work")" >&2
    failed=1
  fi
}

wide=(--filial 0001 --evento-de 01/01/1990 --evento-ate 31/12/2099 --situacoes 1,2,3,4,5,6,7,8)
run full 0 --relatorio "Orçamentos por cliente" "${wide[@]}"
if [ -f "$work/full.pdf" ]; then
  qpdf --check "$work/full.pdf" >"$work/qpdf.out" 2>&1 || { echo "qpdf rejects the PDF:" >&2; cat "$work/qpdf.out" >&2; failed=1; }
  pdftotext "$work/full.pdf" "$work/full.txt"
  expect full txt "Orçamentos"
  event=$(sqlite3 "$db" "SELECT o.NMEVENTO FROM ORCAEVENTO o WHERE o.CDFILIAL = '0001' ORDER BY o.NRORCAEVENTO LIMIT 1")
  [ -n "$event" ] || { echo "no event name in the database" >&2; failed=1; }
  expect full txt "$event"
else
  echo "full: no PDF written" >&2
  failed=1
fi
[ -z "$(ls -a "$work" | grep '\.part$')" ] || { echo "a partial file remains" >&2; failed=1; }

# A short run says nothing of its progress (the throttle itself is tested in tst_mainwindow).
if grep -qF "Gerando..." "$work/full.err"; then
  echo "full: a short run printed its progress:" >&2
  cat "$work/full.err" >&2
  failed=1
fi

# A list of clients: only theirs are printed.
run clients 0 --relatorio "Orçamentos por cliente" "${wide[@]}" --clientes 000000000001
[ -f "$work/clients.pdf" ] || { echo "clients: no PDF written" >&2; failed=1; }

# Blanks around a value, as a shell's quotes may leave them, are not part of it.
run blanks 0 --relatorio "Orçamentos por cliente" --filial " 0001" --evento-de "01/01/1990 " \
  --evento-ate 31/12/2099 --situacoes 1,2,3,4,5,6,7,8
[ -f "$work/blanks.pdf" ] || { echo "blanks: no PDF written" >&2; failed=1; }

# The exit statuses, one case a line: its name, the status, a part of the message on standard
# error, and the options after the database and the PDF. 3 is a filter the screen's checks refuse;
# 2 a wrong command line, values the screen could not hold as given among them; 1 a failure of
# the database, a definition or the memory. None leaves a PDF.
# The reports folder holds the samples and definitions that fail in their own ways (their title
# inside differs from their file's: a message names the title asked for).
mkdir -p "$work/reports/QBV273"
cp "$reports"/QBV273/*.rpt "$fixtures"/*.rpt "$work/reports/QBV273/"
dates=(--evento-de 01/01/1990 --evento-ate 31/12/2099)
row() {
  local name=$1 expected=$2 message=$3
  shift 3
  run_reports=$work/reports run "$name" "$expected" "$@"
  expect "$name" err "$message"
  nopdf "$name"
}
row nobranch 3 "Filial deve ser informada." --relatorio "Orçamentos por cliente" --filial "" "${dates[@]}"
row order 3 "Data inicial do evento deve ser menor ou igual a data final." \
  --relatorio "Orçamentos por cliente" --filial 0001 --evento-de 31/12/2020 --evento-ate 01/01/2020
row notitle 2 'O relatório "Relatório que não existe" não existe.' --relatorio "Relatório que não existe" "${wide[@]}"
row status 2 "--situacoes" --relatorio "Orçamentos por cliente" "${wide[@]/1,2,3,4,5,6,7,8/9}"
row longbranch 2 "--filial '00012'" --relatorio "Orçamentos por cliente" "${wide[@]/0001/00012}"
row longquote 2 "--orcamento-de '00000000150'" --relatorio "Orçamentos por cliente" "${wide[@]}" \
  --orcamento-de 00000000150
row longquoteend 2 "--orcamento-ate '12345678901'" --relatorio "Orçamentos por cliente" "${wide[@]}" \
  --orcamento-ate 12345678901
row isodate 2 "--evento-de '2024-03-31'" --relatorio "Orçamentos por cliente" "${wide[@]/01\/01\/1990/2024-03-31}"
row unreadable 1 "Quebrado.rpt, linha 3" --relatorio "Quebrado" "${wide[@]}"
row badquery 1 "Relatório \"Consulta com erro\" ($work/reports/QBV273/Consulta com erro.rpt)" \
  --relatorio "Consulta com erro" "${wide[@]}"
row midrun 1 "Relatório \"Falha no meio\" ($work/reports/QBV273/Falha no meio.rpt)" \
  --relatorio "Falha no meio" "${wide[@]}"
# A report's query that writes is refused and the database stays as it was.
cp "$db" "$work/before-writes.sqlite"
row writes 1 "Relatório \"Zera os valores\" ($work/reports/QBV273/Zera os valores.rpt)" \
  --relatorio "Zera os valores" "${wide[@]}"
expect writes err "A consulta do relatório só pode ler dados."
cmp -s "$db" "$work/before-writes.sqlite" || { echo "writes: the database changed" >&2; failed=1; }
expect notitle err "Orçamentos por data do evento"
expect badquery err "TABELA_QUE_NAO_EXISTE"
for name in badquery midrun writes; do
  if grep -qF "Título interno" "$work/$name.err"; then
    echo "$name: the message names the title inside the file:" >&2
    cat "$work/$name.err" >&2
    failed=1
  fi
done

# Memory that runs out, in the database or in the program, is a failure told in words. The
# address sanitizer maps terabytes of shadow at start, so under it no limit can be set.
limits=(1500000 2000000)
[ -z "${BACKOFFICE_SANITIZED:-}" ] || limits=()
for limit in "${limits[@]}"; do
  (failed=0; ulimit -v "$limit" && row "memory$limit" 1 "backoffice: erro: " --relatorio "Sem memória" "${wide[@]}"
    exit "$failed") || failed=1
  if grep -qF "bad_alloc" "$work/memory$limit.err"; then
    echo "memory$limit: the message is the library's:" >&2
    cat "$work/memory$limit.err" >&2
    failed=1
  fi
done

# A PDF that cannot be written is a failure, not a success.
status=0
"$program" report --database "sqlite:$db" --reports "$reports" --pdf "$work/no-such-folder/x.pdf" \
  --relatorio "Orçamentos por cliente" "${wide[@]}" 2>"$work/nofolder.err" || status=$?
[ "$status" -eq 1 ] || { echo "nofolder: exit $status, expected 1" >&2; failed=1; }
expect nofolder err "no-such-folder"

# A full disk: the message names the PDF asked for, not the hidden file written first, and says
# why; the old PDF stays as it was. A small file system of its own, where one can be mounted.
if unshare -rm true 2>/dev/null; then
  mkdir -p "$work/small"
  status=0
  unshare -rm bash -c '
    dir=$1
    shift
    mount -t tmpfs -o size=16k tmpfs "$dir" || exit 99
    echo old >"$dir/full.pdf"
    "$@"
    status=$?
    [ "$(cat "$dir/full.pdf")" = old ] || { echo "the old PDF was not kept" >&2; exit 98; }
    [ -z "$(ls -A "$dir" | grep -v "^full.pdf$")" ] || { echo "left behind: $(ls -A "$dir")" >&2; exit 97; }
    exit "$status"' _ "$work/small" \
    "$program" report --database "sqlite:$db" --reports "$reports" --pdf "$work/small/full.pdf" \
    --relatorio "Orçamentos por cliente" "${wide[@]}" 2>"$work/fulldisk.err" || status=$?
  [ "$status" -eq 1 ] || { echo "fulldisk: exit $status, expected 1" >&2; failed=1; }
  expect fulldisk err "'$work/small/full.pdf'"
  expect fulldisk err "o disco está cheio"
  if grep -qF -e ".part" -e "Erro desconhecido" "$work/fulldisk.err"; then
    echo "fulldisk: the message names the partial file or no reason:" >&2
    cat "$work/fulldisk.err" >&2
    failed=1
  fi
else
  echo "fulldisk: skipped, no file system can be mounted here (unshare -rm fails)"
fi

# A run killed while writing leaves its partial file; the next run to the folder removes those of
# its own making that nobody wrote to for long, and nothing else.
mkdir -p "$work/kept"
stale=$work/kept/.full.pdf.Ab12Cd.backoffice.part
fresh=$work/kept/.other.pdf.Xy34Zw.backoffice.part
foreign=$work/kept/.full.pdf.part
touch "$stale" "$fresh" "$foreign"
touch -d "2 hours ago" "$stale" "$foreign"
status=0
"$program" report --database "sqlite:$db" --reports "$reports" --pdf "$work/kept/full.pdf" \
  --relatorio "Orçamentos por cliente" "${wide[@]}" 2>"$work/kept.err" || status=$?
[ "$status" -eq 0 ] || { echo "kept: exit $status" >&2; cat "$work/kept.err" >&2; failed=1; }
[ ! -e "$stale" ] || { echo "kept: the stale partial file remains" >&2; failed=1; }
[ -e "$fresh" ] || { echo "kept: a partial file still being written was removed" >&2; failed=1; }
[ -e "$foreign" ] || { echo "kept: another program's file was removed" >&2; failed=1; }

# The printer setup chosen for a report in the screen is its batch runs' too: the PDF's pages have
# the sheet chosen (A5 standing), the other report keeps its own (A4 lying). The settings are written
# as the program keeps them, plain text that a later version reads; an entry that does not read is
# told and left out.
conf=$(find "$XDG_CONFIG_HOME" -name backoffice.conf | head -n 1)
if [ -z "$conf" ]; then
  echo "printsetup: the run kept no settings under $XDG_CONFIG_HOME" >&2
  failed=1
else
  cp "$conf" "$work/settings.conf"
  { echo; echo "[printSetup]"
    echo "QBV273\\Or%25C3%25A7amentos%2520por%2520cliente\\paperWidth=148"
    echo "QBV273\\Or%25C3%25A7amentos%2520por%2520cliente\\paperHeight=210"
    echo "QBV273\\Or%25C3%25A7amentos%2520por%2520cliente\\orientation=portrait"
    echo "QBV273\\Or%25C3%25A7amentos%2520por%2520cliente\\margins=12 12 12 12"
    echo "QBV273\\Or%25C3%25A7amentos%2520por%2520cliente\\copies=2"; } >>"$conf"
  sheet() {
    pdfinfo "$work/$1.pdf" 2>/dev/null | grep -qE "^Page size: +$2" \
      || { echo "$1: the pages are not $2: $(pdfinfo "$work/$1.pdf" 2>&1 | grep 'Page size')" >&2; failed=1; }
  }
  run a5 0 --relatorio "Orçamentos por cliente" "${wide[@]}"
  sheet a5 "419\.[0-9]+ x 595\.[0-9]+"
  run other 0 --relatorio "Orçamentos por data do evento" "${wide[@]}"
  sheet other "841\.[0-9]+ x 595\.[0-9]+"
  sed -i 's/orientation=portrait/orientation=sideways/' "$conf"
  run badsetup 0 --relatorio "Orçamentos por cliente" "${wide[@]}"
  expect badsetup err "não pôde ser lida (orientação) e foi ignorada"
  sheet badsetup "841\.[0-9]+ x 595\.[0-9]+"
  cp "$work/settings.conf" "$conf"
fi

# A printer instead of a PDF: one the system does not have is a wrong command line, named; so is
# asking for both.
status=0
"$program" report --database "sqlite:$db" --reports "$reports" --impressora "Impressora que não existe" \
  --relatorio "Orçamentos por cliente" "${wide[@]}" 2>"$work/noprinter.err" || status=$?
[ "$status" -eq 2 ] || { echo "noprinter: exit $status, expected 2" >&2; failed=1; }
expect noprinter err 'não existe a impressora "Impressora que não existe"'
row both 2 "--pdf e --impressora" --relatorio "Orçamentos por cliente" "${wide[@]}" \
  --impressora "Impressora que não existe"

# The exports beside the PDF, from one run: the CSV holds a line per quote of the branch, the
# spreadsheet reads; alone, they are the only files written. A run that fails leaves none.
mkdir -p "$work/exports"
status=0
"$program" report --database "sqlite:$db" --reports "$reports" --relatorio "Orçamentos por cliente" "${wide[@]}" \
  --pdf "$work/exports/all.pdf" --csv "$work/exports/all.csv" --xlsx "$work/exports/all.xlsx" \
  2>"$work/exports.err" || status=$?
[ "$status" -eq 0 ] || { echo "exports: exit $status" >&2; cat "$work/exports.err" >&2; failed=1; }
quotes=$(sqlite3 "$db" "SELECT COUNT(*) FROM ORCAEVENTO WHERE CDFILIAL = '0001'")
lines=$(($(wc -l <"$work/exports/all.csv") - 1))
[ "$lines" -eq "$quotes" ] || { echo "exports: $lines CSV lines for $quotes quotes" >&2; failed=1; }
python3 "$(dirname "$0")/../report/read-xlsx.py" "$work/exports/all.xlsx" >"$work/exports.json" \
  || { echo "exports: the spreadsheet does not read" >&2; failed=1; }
grep -qF "SUBTOTAL(9," "$work/exports.json" || { echo "exports: no group totals in the spreadsheet" >&2; failed=1; }
# The filters used head the sheet, as the screen shows them.
for filter in '"Filial: 0001 - ' '"Situação: Pendente, Aprovado, Fechado'; do
  grep -qF "$filter" "$work/exports.json" || { echo "exports: the sheet's heading lacks $filter" >&2; failed=1; }
done
[ -s "$work/exports/all.pdf" ] || { echo "exports: no PDF beside them" >&2; failed=1; }
mkdir -p "$work/alone"
status=0
"$program" report --database "sqlite:$db" --reports "$reports" --relatorio "Orçamentos por cliente" "${wide[@]}" \
  --csv "$work/alone/only.csv" --csv-separador , 2>"$work/alone.err" || status=$?
[ "$status" -eq 0 ] || { echo "alone: exit $status" >&2; cat "$work/alone.err" >&2; failed=1; }
[ "$(ls -A "$work/alone")" = only.csv ] || { echo "alone: files $(ls -A "$work/alone")" >&2; failed=1; }
head -1 "$work/alone/only.csv" | grep -qF "CDCLIENTE,NMRAZSOCCLIE,Orçamento" \
  || { echo "alone: the CSV's captions: $(head -1 "$work/alone/only.csv")" >&2; failed=1; }
mkdir -p "$work/failing"
status=0
"$program" report --database "sqlite:$db" --reports "$work/reports" --relatorio "Falha no meio" "${wide[@]}" \
  --csv "$work/failing/x.csv" --xlsx "$work/failing/x.xlsx" 2>"$work/failing.err" || status=$?
[ "$status" -eq 1 ] || { echo "failing: exit $status, expected 1" >&2; failed=1; }
[ -z "$(ls -A "$work/failing")" ] || { echo "failing: left behind: $(ls -A "$work/failing")" >&2; failed=1; }
status=0
"$program" report --database "sqlite:$db" --reports "$reports" --relatorio "Orçamentos por cliente" "${wide[@]}" \
  --csv "$work/x.csv" --csv-separador x 2>"$work/separator.err" || status=$?
[ "$status" -eq 2 ] || { echo "separator: exit $status, expected 2" >&2; failed=1; }
expect separator err "--csv-separador"

status=0
"$program" report --listar --reports "$reports" >"$work/list.out" 2>"$work/list.err" || status=$?
[ "$status" -eq 0 ] || { echo "--listar: exit $status" >&2; cat "$work/list.err" >&2; failed=1; }
expect list out "Orçamentos por cliente"
expect list out "Orçamentos por data do evento"

status=0
"$program" report --help >"$work/help.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || failed=1
for option in --relatorio --pdf --impressora --csv --xlsx --csv-separador --csv-decimal --csv-bom --filial \
  --orcamento-de --orcamento-ate --evento-de --evento-ate \
  --tipos-evento --clientes --situacoes --listar; do
  expect help out "$option"
done

[ "$failed" -eq 0 ] && echo "batch reports write their PDF and refuse what the screen refuses"
exit "$failed"
