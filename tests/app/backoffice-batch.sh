#!/usr/bin/env bash
# backoffice report on a small demo database, with no display: the PDF of a report, the screen's
# refusals with their messages and statuses, and no PDF left behind by a failure.
set -uo pipefail
program=$1
demodb=$2
reports=$3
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
  "$program" report --database "sqlite:$db" --reports "$reports" --pdf "$work/$name.pdf" "$@" \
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

run nobranch 3 --relatorio "Orçamentos por cliente" --filial "" --evento-de 01/01/1990 --evento-ate 31/12/2099
expect nobranch err "Filial deve ser informada."
nopdf nobranch

run order 3 --relatorio "Orçamentos por cliente" --filial 0001 --evento-de 31/12/2020 --evento-ate 01/01/2020
expect order err "Data inicial do evento deve ser menor ou igual a data final."
nopdf order

run notitle 3 --relatorio "Relatório que não existe" "${wide[@]}"
expect notitle err 'O relatório "Relatório que não existe" não existe.'
expect notitle err "Orçamentos por data do evento"
nopdf notitle

run status 3 --relatorio "Orçamentos por cliente" "${wide[@]/1,2,3,4,5,6,7,8/9}"
expect status err "--situacoes"
nopdf status

# A PDF that cannot be written is a failure, not a success.
status=0
"$program" report --database "sqlite:$db" --reports "$reports" --pdf "$work/no-such-folder/x.pdf" \
  --relatorio "Orçamentos por cliente" "${wide[@]}" 2>"$work/nofolder.err" || status=$?
[ "$status" -eq 1 ] || { echo "nofolder: exit $status, expected 1" >&2; failed=1; }
expect nofolder err "no-such-folder"

status=0
"$program" report --listar --reports "$reports" >"$work/list.out" 2>"$work/list.err" || status=$?
[ "$status" -eq 0 ] || { echo "--listar: exit $status" >&2; cat "$work/list.err" >&2; failed=1; }
expect list out "Orçamentos por cliente"
expect list out "Orçamentos por data do evento"

status=0
"$program" report --help >"$work/help.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || failed=1
for option in --relatorio --pdf --filial --orcamento-de --orcamento-ate --evento-de --evento-ate \
  --tipos-evento --clientes --situacoes --listar; do
  expect help out "$option"
done

[ "$failed" -eq 0 ] && echo "batch reports write their PDF and refuse what the screen refuses"
exit "$failed"
