#!/usr/bin/env bash
# Starts backoffice with the quote inquiry screen open, on the demo database. On a machine without
# a display it renders the window offscreen to a PNG instead and says where.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
program="$build/bin/backoffice"
args=(--open)

# The demo database lives in the user's data folder, made on first use.
if [ -x "$build/bin/demodb" ]; then
  data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/backoffice"
  db="$data_dir/demo.sqlite"
  if [ ! -f "$db" ]; then
    mkdir -p "$data_dir"
    echo "Criando o banco de demonstração $db"
    # Made aside and moved in whole: an interrupted run leaves no half-made database behind.
    partial="$db.partial"
    rm -f "$partial"
    if ! "$build/bin/demodb" --quiet --database "sqlite:$partial"; then
      rm -f "$partial"
      echo "Não foi possível criar o banco de demonstração." >&2
      exit 1
    fi
    mv "$partial" "$db"
  fi
  args+=(--database "sqlite:$db")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot=$(realpath -m "$build/backoffice-screen.png")
  echo "Nenhuma tela encontrada (nem DISPLAY nem WAYLAND_DISPLAY definidos): a janela é desenhada num arquivo."
  QT_QPA_PLATFORM=offscreen "$program" "${args[@]}" --screenshot "$shot"
  echo "A janela com a tela aberta: $shot"
  if [ -n "${db:-}" ]; then
    # And a report of the demo data, written as the batch mode writes it.
    pdf=$(realpath -m "$build/demo-report.pdf")
    "$program" report --database "sqlite:$db" --relatorio "Orçamentos por cliente" --pdf "$pdf" \
      --filial 0001 --evento-de 01/01/1990 --evento-ate 31/12/2099 --situacoes 1,2,3,4,5,6,7,8 \
      && echo "Um relatório de demonstração: $pdf" \
      || echo "O relatório de demonstração não pôde ser gravado (a mensagem acima diz por quê)." >&2
  fi
else
  exec "$program" "${args[@]}"
fi
