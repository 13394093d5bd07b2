<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>host::DatabaseUrl</name>
    <message>
        <source>the password comes from the environment variable BACKOFFICE_DB_PASSWORD, from PGPASSWORD or from PostgreSQL&apos;s password file (~/.pgpass)</source>
        <translation>a senha vem da variável de ambiente BACKOFFICE_DB_PASSWORD, de PGPASSWORD ou do arquivo de senhas do PostgreSQL (~/.pgpass)</translation>
    </message>
    <message>
        <source>postgresql://user@host:port/database</source>
        <translation>postgresql://usuario@servidor:porta/banco</translation>
    </message>
    <message>
        <source>the IPv6 address &apos;%1&apos; does not end with &apos;]&apos;</source>
        <translation>o endereço IPv6 &apos;%1&apos; não termina com &apos;]&apos;</translation>
    </message>
    <message>
        <source>after the IPv6 address come &apos;:&apos; and the port, not &apos;%1&apos;</source>
        <translation>depois do endereço IPv6 vem &apos;:&apos; e a porta, não &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the port is missing after &apos;:&apos;</source>
        <translation>falta a porta depois de &apos;:&apos;</translation>
    </message>
    <message>
        <source>the port &apos;%1&apos; is not a number</source>
        <translation>a porta &apos;%1&apos; não é um número</translation>
    </message>
    <message>
        <source>there is no port %1 (use a number from 1 to 65535)</source>
        <translation>a porta %1 não existe (use um número de 1 a 65535)</translation>
    </message>
    <message>
        <source>the sqlite: URL does not say which file the database is</source>
        <translation>a URL sqlite: não diz qual é o arquivo do banco de dados</translation>
    </message>
    <message>
        <source>unrecognised database URL (use sqlite:FILE or %1)</source>
        <translation>URL de banco de dados não reconhecida (use sqlite:ARQUIVO ou %1)</translation>
    </message>
    <message>
        <source>the URL cannot hold &apos;#&apos; (a &apos;#&apos; in a name is written as %23)</source>
        <translation>a URL não pode ter &apos;#&apos; (um &apos;#&apos; num nome vai escrito como %23)</translation>
    </message>
    <message>
        <source>the password cannot be in the URL: %1</source>
        <translation>a senha não pode vir na URL: %1</translation>
    </message>
    <message>
        <source>the database name &apos;%1&apos; cannot hold &apos;/&apos;</source>
        <translation>o nome do banco de dados &apos;%1&apos; não pode ter &apos;/&apos;</translation>
    </message>
    <message>
        <source>the PostgreSQL server&apos;s URL holds characters a URL cannot hold (write them as %XX, a blank for example as %20)</source>
        <translation>a URL do servidor PostgreSQL tem caracteres que não valem numa URL (escreva-os como %XX, por exemplo um espaço como %20)</translation>
    </message>
    <message>
        <source>invalid connection option: &apos;%1&apos; (an option&apos;s name holds only letters, digits and &apos;_&apos;)</source>
        <translation>opção de conexão inválida: &apos;%1&apos; (o nome de uma opção tem só letras, números e &apos;_&apos;)</translation>
    </message>
    <message>
        <source>the PostgreSQL server&apos;s URL does not say which database (%1)</source>
        <translation>a URL do servidor PostgreSQL não diz qual é o banco de dados (%1)</translation>
    </message>
</context>
<context>
    <name>host::PesquisaLista</name>
    <message>
        <source>Search &quot;%1&quot;: no data set to list.</source>
        <translation>Pesquisa &quot;%1&quot;: nenhum conjunto de dados para listar.</translation>
    </message>
    <message>
        <source>Search &quot;%1&quot;: the field &apos;%2&apos; is not a column of the list.</source>
        <translation>Pesquisa &quot;%1&quot;: o campo &apos;%2&apos; não é uma coluna da lista.</translation>
    </message>
</context>
<context>
    <name>host::ReportQueryRunner</name>
    <message>
        <source>No database is connected: open a database and run the report again.</source>
        <translation>Nenhum banco de dados está conectado: abra um banco de dados e execute o relatório de novo.</translation>
    </message>
    <message>
        <source>The database was closed while the report was read.</source>
        <translation>O banco de dados foi fechado enquanto o relatório era lido.</translation>
    </message>
    <message>
        <source>The report&apos;s query may only read data.</source>
        <translation>A consulta do relatório só pode ler dados.</translation>
    </message>
</context>
<context>
    <name>host::SelectionList</name>
    <message>
        <source>%1: the field &apos;%2&apos; is not in the query&apos;s result.</source>
        <translation>%1: o campo &apos;%2&apos; não está no resultado da consulta.</translation>
    </message>
    <message>
        <source>Reading the list stopped before its end (%1). The list shows the rows read; close it and open it again to see every row.</source>
        <translation>A leitura da lista parou antes do fim (%1). A lista mostra as linhas lidas; feche-a e abra-a de novo para ver todas as linhas.</translation>
    </message>
</context>
<context>
    <name>host::TADOConnection</name>
    <message>
        <source>Error running the query</source>
        <translation>Erro ao executar a consulta</translation>
    </message>
    <message>
        <source>the query is empty</source>
        <translation>a consulta está vazia</translation>
    </message>
    <message>
        <source>the text holds more than one statement</source>
        <translation>o texto tem mais de um comando</translation>
    </message>
    <message>
        <source>Error reading the query&apos;s rows</source>
        <translation>Erro ao ler as linhas da consulta</translation>
    </message>
    <message>
        <source>(no URL)</source>
        <translation>(sem URL)</translation>
    </message>
    <message>
        <source>The connection to the database was lost and could not be made again</source>
        <translation>A conexão com o banco de dados foi perdida e não pôde ser refeita</translation>
    </message>
    <message>
        <source>The database could not be opened</source>
        <translation>Não foi possível abrir o banco de dados</translation>
    </message>
    <message>
        <source>%1: no database URL was given.</source>
        <translation>%1: nenhuma URL de banco de dados foi informada.</translation>
    </message>
    <message>
        <source>the character set &apos;%1&apos; is not supported; the connection exchanges texts in UTF8 and the server converts them from the encoding the database stores them in</source>
        <translation>o conjunto de caracteres &apos;%1&apos; não é suportado; a conexão troca textos em UTF8 e o servidor converte da codificação em que o banco os guarda</translation>
    </message>
    <message>
        <source>Qt&apos;s driver %1 is not installed (package %2)</source>
        <translation>o driver %1 do Qt não está instalado (pacote %2)</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>o arquivo não existe</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>erro desconhecido</translation>
    </message>
    <message>
        <source>. Check that the server is up and that the network reaches it, and try again</source>
        <translation>. Verifique se o servidor está no ar e se a rede chega até ele, e repita a operação</translation>
    </message>
    <message>
        <source>this user cannot write the file, so it was opened for reading only, but it could not be read: %1</source>
        <translation>o arquivo não pode ser gravado por este usuário e foi aberto só para leitura, mas não pôde ser lido: %1</translation>
    </message>
    <message>
        <source>The reading connection could not be opened</source>
        <translation>Não foi possível abrir a conexão de leitura</translation>
    </message>
    <message>
        <source>The reading connection to the database was lost and could not be made again</source>
        <translation>A conexão de leitura com o banco de dados foi perdida e não pôde ser refeita</translation>
    </message>
    <message>
        <source>. Check that the server is up and try again</source>
        <translation>. Verifique se o servidor está no ar e repita a operação</translation>
    </message>
    <message>
        <source>the connection to the server dropped and the rows still to come were lost; open the query again</source>
        <translation>a conexão com o servidor caiu e as linhas que faltavam se perderam; abra a consulta de novo</translation>
    </message>
    <message>
        <source>. The connection to the server dropped; open the query again</source>
        <translation>. A conexão com o servidor caiu; abra a consulta de novo</translation>
    </message>
    <message>
        <source>the query may only read data</source>
        <translation>a consulta só pode ler dados</translation>
    </message>
</context>
<context>
    <name>host::TADOIBDataSet</name>
    <message>
        <source>%1: the field &apos;%2&apos; is not in the query&apos;s result.</source>
        <translation>%1: o campo &apos;%2&apos; não está no resultado da consulta.</translation>
    </message>
</context>
<context>
    <name>host::TADOIBQuery</name>
    <message>
        <source>%1: no database connection was set.</source>
        <translation>%1: nenhuma conexão com o banco de dados foi definida.</translation>
    </message>
    <message>
        <source>%1: parameter &apos;%2&apos; not found.</source>
        <translation>%1: parâmetro &apos;%2&apos; não encontrado.</translation>
    </message>
    <message>
        <source>%1: field &apos;%2&apos; not found.</source>
        <translation>%1: campo &apos;%2&apos; não encontrado.</translation>
    </message>
</context>
<context>
    <name>host::TBtnPesquisa</name>
    <message>
        <source>%1: there is no data set to search.</source>
        <translation>%1: nenhum conjunto de dados para pesquisar.</translation>
    </message>
</context>
<context>
    <name>host::TDateEditPlus</name>
    <message>
        <source>&apos;%1&apos; is not a valid date.</source>
        <translation>&apos;%1&apos; não é uma data válida.</translation>
    </message>
</context>
<context>
    <name>host::TIBDatabase</name>
    <message>
        <source>%1: no connection was set.</source>
        <translation>%1: nenhuma conexão foi definida.</translation>
    </message>
</context>
<context>
    <name>host::TIBTransaction</name>
    <message>
        <source>%1: no database was set.</source>
        <translation>%1: nenhum banco de dados foi definido.</translation>
    </message>
    <message>
        <source>%1: the transaction is already active.</source>
        <translation>%1: a transação já está ativa.</translation>
    </message>
    <message>
        <source>The transaction could not be started</source>
        <translation>Não foi possível iniciar a transação</translation>
    </message>
    <message>
        <source>%1: no transaction is active.</source>
        <translation>%1: nenhuma transação ativa.</translation>
    </message>
    <message>
        <source>The transaction could not be committed</source>
        <translation>Não foi possível confirmar a transação</translation>
    </message>
    <message>
        <source>The transaction could not be rolled back</source>
        <translation>Não foi possível desfazer a transação</translation>
    </message>
</context>
<context>
    <name>host::TdtmDBGeral</name>
    <message>
        <source>The application has not been started yet.</source>
        <translation>A aplicação ainda não foi iniciada.</translation>
    </message>
</context>
<context>
    <name>host::TfrmDadosGerRel</name>
    <message>
        <source>Save as</source>
        <translation>Salvar como</translation>
    </message>
    <message>
        <source>Edit report</source>
        <translation>Editar relatório</translation>
    </message>
    <message>
        <source>These report definitions could not be read and are not listed:
%1</source>
        <translation>Estas definições de relatório não puderam ser lidas e não aparecem na lista:
%1</translation>
    </message>
    <message>
        <source>%1: available in a later version.</source>
        <translation>%1: disponível numa próxima versão.</translation>
    </message>
    <message>
        <source>Report &quot;%1&quot;: %2</source>
        <translation>Relatório &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Report &quot;%1&quot; (%2): %3</source>
        <translation>Relatório &quot;%1&quot; (%2): %3</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
</TS>
