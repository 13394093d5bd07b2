<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ConsoleDialogs</name>
    <message>
        <source>error</source>
        <translation>erro</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>aviso</translation>
    </message>
    <message>
        <source>message</source>
        <translation>mensagem</translation>
    </message>
    <message>
        <source>question answered no</source>
        <translation>pergunta respondida com não</translation>
    </message>
    <message>
        <source>text request cancelled</source>
        <translation>pedido de texto cancelado</translation>
    </message>
    <message>
        <source>selection cancelled</source>
        <translation>seleção cancelada</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>&amp;Reports</source>
        <translation>&amp;Relatórios</translation>
    </message>
    <message>
        <source>The screen &quot;%1&quot; could not be opened.</source>
        <translation>Não foi possível abrir a tela &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>erro desconhecido</translation>
    </message>
    <message>
        <source>The package of the screen &quot;%1&quot; reported a failure while unloading.</source>
        <translation>O pacote da tela &quot;%1&quot; relatou uma falha ao ser descarregado.</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Janela</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>&amp;Cascata</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>&amp;Lado a lado</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Próxima</translation>
    </message>
</context>
<context>
    <name>batch</name>
    <message>
        <source>The screen has no component %1: the package does not match this program.</source>
        <translation>A tela não tem o componente %1: o pacote não corresponde a este programa.</translation>
    </message>
    <message>
        <source>The component %1 of the screen does not take %2.</source>
        <translation>O componente %1 da tela não aceita %2.</translation>
    </message>
    <message>
        <source>The screen has no handler %1: the package does not match this program.</source>
        <translation>A tela não tem o tratador %1: o pacote não corresponde a este programa.</translation>
    </message>
    <message>
        <source>The package has no selection %1: it does not match this program.</source>
        <translation>O pacote não tem a seleção %1: ele não corresponde a este programa.</translation>
    </message>
    <message>
        <source>The package opened no quote inquiry screen.</source>
        <translation>O pacote não abriu a tela de consulta de orçamentos.</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; does not exist. The reports of this screen are:
%2
Run backoffice report --listar to list them.</source>
        <translation>O relatório &quot;%1&quot; não existe. Os relatórios desta tela são:
%2
Execute backoffice report --listar para listá-los.</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(nenhum)</translation>
    </message>
    <message>
        <source>Unknown status &quot;%1&quot; in --situacoes: use the codes 1 (Pendente) to 8 (Cancelado), separated by commas.</source>
        <translation>Situação &quot;%1&quot; desconhecida em --situacoes: use os códigos de 1 (Pendente) a 8 (Cancelado), separados por vírgulas.</translation>
    </message>
    <message>
        <source>--%1 &apos;%2&apos;: the screen cannot take this value (%3).</source>
        <translation>--%1 &apos;%2&apos;: a tela não aceita este valor (%3).</translation>
    </message>
    <message>
        <source>a date as dd/mm/yyyy</source>
        <translation>uma data como dd/mm/aaaa</translation>
    </message>
    <message numerus="yes">
        <source>at most %n characters</source>
        <translation>
            <numerusform>no máximo %n caractere</numerusform>
            <numerusform>no máximo %n caracteres</numerusform>
        </translation>
    </message>
    <message>
        <source>There is not enough memory to run the report.</source>
        <translation>Não há memória suficiente para gerar o relatório.</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>Não foi possível gravar %1: %2</translation>
    </message>
    <message>
        <source>The folder of %1 does not exist.</source>
        <translation>A pasta de %1 não existe.</translation>
    </message>
    <message>
        <source>%1 is a folder: give the name of the PDF file.</source>
        <translation>%1 é uma pasta: informe o nome do arquivo PDF.</translation>
    </message>
    <message>
        <source>The report printed nothing; no PDF was written.</source>
        <translation>O relatório não imprimiu nada; nenhum PDF foi gravado.</translation>
    </message>
    <message>
        <source>Database the report reads: sqlite:PATH or postgresql://user@host:port/database (password in BACKOFFICE_DB_PASSWORD or PGPASSWORD or in libpq&apos;s password file).</source>
        <translation>Banco de dados que o relatório lê: sqlite:CAMINHO ou postgresql://usuario@servidor:porta/banco (senha em BACKOFFICE_DB_PASSWORD ou PGPASSWORD ou no arquivo de senhas da libpq).</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Folder of the report definitions; without it, the folder &quot;reports&quot; of the user&apos;s data folder.</source>
        <translation>Pasta das definições de relatório; sem ela, a pasta &quot;reports&quot; da pasta de dados do usuário.</translation>
    </message>
    <message>
        <source>FOLDER</source>
        <translation>PASTA</translation>
    </message>
    <message>
        <source>Title of the report, as the screen lists it (see --listar).</source>
        <translation>Título do relatório, como a tela o lista (veja --listar).</translation>
    </message>
    <message>
        <source>TITLE</source>
        <translation>TÍTULO</translation>
    </message>
    <message>
        <source>PDF file to write. It appears whole or not at all; an existing file is replaced.</source>
        <translation>Arquivo PDF a gravar. Ele aparece inteiro ou não aparece; um arquivo existente é substituído.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARQUIVO</translation>
    </message>
    <message>
        <source>Lists the titles of the screen&apos;s reports, one a line.</source>
        <translation>Lista os títulos dos relatórios da tela, um por linha.</translation>
    </message>
    <message>
        <source>Code of the branch (required by the screen).</source>
        <translation>Código da filial (exigido pela tela).</translation>
    </message>
    <message>
        <source>CODE</source>
        <translation>CÓDIGO</translation>
    </message>
    <message>
        <source>First quote number; the last one is the same unless given.</source>
        <translation>Primeiro número de orçamento; o último é o mesmo, se não for informado.</translation>
    </message>
    <message>
        <source>NUMBER</source>
        <translation>NÚMERO</translation>
    </message>
    <message>
        <source>Last quote number.</source>
        <translation>Último número de orçamento.</translation>
    </message>
    <message>
        <source>First date of the event, dd/mm/yyyy (required by the screen).</source>
        <translation>Data inicial do evento, dd/mm/aaaa (exigida pela tela).</translation>
    </message>
    <message>
        <source>DATE</source>
        <translation>DATA</translation>
    </message>
    <message>
        <source>Last date of the event, dd/mm/yyyy (required by the screen).</source>
        <translation>Data final do evento, dd/mm/aaaa (exigida pela tela).</translation>
    </message>
    <message>
        <source>Event types to list, their codes separated by commas. Without it, all of them.</source>
        <translation>Tipos de evento a listar, seus códigos separados por vírgulas. Sem ela, todos.</translation>
    </message>
    <message>
        <source>CODES</source>
        <translation>CÓDIGOS</translation>
    </message>
    <message>
        <source>Clients to list, their codes separated by commas. Without it, all of them.</source>
        <translation>Clientes a listar, seus códigos separados por vírgulas. Sem ela, todos.</translation>
    </message>
    <message>
        <source>Statuses to list, codes separated by commas: 1 Pendente, 2 Aprovado, 3 Fechado, 4 Exec. Produção, 5 Exec. Materiais, 6 Exec. Totalmente, 7 Encerrado, 8 Cancelado. Without it, the screen&apos;s default (Pendente).</source>
        <translation>Situações a listar, códigos separados por vírgulas: 1 Pendente, 2 Aprovado, 3 Fechado, 4 Exec. Produção, 5 Exec. Materiais, 6 Exec. Totalmente, 7 Encerrado, 8 Cancelado. Sem ela, o padrão da tela (Pendente).</translation>
    </message>
    <message>
        <source>The batch mode.</source>
        <translation>O modo em lote.</translation>
    </message>
    <message>
        <source>Run backoffice report --help to see the options.</source>
        <translation>Execute backoffice report --help para ver as opções.</translation>
    </message>
    <message>
        <source>Unexpected arguments: %1</source>
        <translation>Argumentos inesperados: %1</translation>
    </message>
    <message>
        <source>Missing: %1</source>
        <translation>Falta informar: %1</translation>
    </message>
    <message>
        <source>--impressora: there is no printer &quot;%1&quot;. Printers: %2</source>
        <translation>--impressora: não existe a impressora &quot;%1&quot;. Impressoras: %2</translation>
    </message>
    <message>
        <source>Runs a report of the screen &quot;%1&quot; without a window and writes it to a PDF file, or prints it. The filters are those of the screen, which checks them as when a user presses Print; a filter not given keeps the screen&apos;s default.
Exit status: 0 written or printed, 1 failure of the database, a report definition, the file, the printer or the memory, 2 wrong command line (an option, a title or a value the screen cannot hold as given), 3 a filter the screen&apos;s checks refused (the message on the standard error).</source>
        <translation>Executa um relatório da tela &quot;%1&quot; sem janela e o grava num arquivo PDF, ou o imprime. Os filtros são os da tela, que os confere como quando o usuário pressiona Imprimir; um filtro não informado mantém o padrão da tela.
Código de saída: 0 gravado ou impresso, 1 falha do banco de dados, de uma definição de relatório, do arquivo, da impressora ou da memória, 2 linha de comando errada (uma opção, um título ou um valor que a tela não comporta como informado), 3 um filtro recusado pelas conferências da tela (a mensagem na saída de erro).</translation>
    </message>
    <message>
        <source>Printer to print on, instead of --pdf; the copies and sides chosen in the screen&apos;s Printer Setup for the report apply.</source>
        <translation>Impressora onde imprimir, no lugar de --pdf; valem as cópias e a frente e verso escolhidas para o relatório em Configurar impressora, na tela.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NOME</translation>
    </message>
    <message>
        <source>--pdf and --impressora: give one of them.</source>
        <translation>--pdf e --impressora: informe só um deles.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>não foi possível gravar %1: %2</translation>
    </message>
    <message>
        <source>%1

The program goes on without a database.</source>
        <translation>%1

O programa continua sem banco de dados.</translation>
    </message>
    <message>
        <source>Opens the screen &quot;%1&quot; at start.</source>
        <translation>Abre a tela &quot;%1&quot; ao iniciar.</translation>
    </message>
    <message>
        <source>Database the screens read: sqlite:PATH, or postgresql://user@host:port/database with the password in BACKOFFICE_DB_PASSWORD or PGPASSWORD or in libpq&apos;s password file. Without it, the demo database of the user&apos;s data folder, when there is one.</source>
        <translation>Banco de dados que as telas leem: sqlite:CAMINHO, ou postgresql://usuario@servidor:porta/banco com a senha em BACKOFFICE_DB_PASSWORD ou PGPASSWORD ou no arquivo de senhas da libpq. Sem ela, o banco de demonstração da pasta de dados do usuário, quando existe.</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>FOLDER</source>
        <translation>PASTA</translation>
    </message>
    <message>
        <source>Draws the main window, with the screens opened at start, into a PNG file and ends. For machines without a display (run it with QT_QPA_PLATFORM=offscreen).</source>
        <translation>Desenha a janela principal, com as telas abertas ao iniciar, num arquivo PNG e termina. Para máquinas sem tela (execute com QT_QPA_PLATFORM=offscreen).</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARQUIVO</translation>
    </message>
    <message>
        <source>Run backoffice --help to see the options.</source>
        <translation>Execute backoffice --help para ver as opções.</translation>
    </message>
    <message>
        <source>--screenshot needs the name of a file</source>
        <translation>--screenshot precisa do nome de um arquivo</translation>
    </message>
    <message>
        <source>warning: the reports folder %1 does not exist</source>
        <translation>aviso: a pasta de relatórios %1 não existe</translation>
    </message>
    <message>
        <source>Folder of the report definitions, one subfolder per report code. Without it, the folder &quot;reports&quot; of the user&apos;s data folder, which starts with the sample reports.</source>
        <translation>Pasta das definições de relatório, uma subpasta por código de relatório. Sem ela, a pasta &quot;reports&quot; da pasta de dados do usuário, que começa com os relatórios de exemplo.</translation>
    </message>
    <message>
        <source>warning: the sample report %1 could not be copied</source>
        <translation>aviso: o relatório de exemplo %1 não pôde ser copiado</translation>
    </message>
    <message>
        <source>Back office: the report screens of your packages.
backoffice report ... writes a report to a PDF file, or prints it, without a window: see backoffice report --help.</source>
        <translation>Back office: as telas de relatório dos seus pacotes.
backoffice report ... grava um relatório num arquivo PDF, ou o imprime, sem janela: veja backoffice report --help.</translation>
    </message>
</context>
</TS>
