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
        <source>Back office: the report screens of your packages.</source>
        <translation>Retaguarda: as telas de relatório dos seus pacotes.</translation>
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
        <translation>Pasta das definições de relatório, uma subpasta por código de relatório. Sem ela, a pasta "reports" da pasta de dados do usuário, que começa com os relatórios de exemplo.</translation>
    </message>
    <message>
        <source>warning: the sample report %1 could not be copied</source>
        <translation>aviso: o relatório de exemplo %1 não pôde ser copiado</translation>
    </message>
</context>
</TS>
