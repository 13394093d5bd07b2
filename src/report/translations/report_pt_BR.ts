<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>report::PartialFile</name>
    <message>
        <source>the disk is full</source>
        <translation>o disco está cheio</translation>
    </message>
</context>
<context>
    <name>report::PrintSetup</name>
    <message>
        <source>paper</source>
        <translation>papel</translation>
    </message>
    <message>
        <source>orientation</source>
        <translation>orientação</translation>
    </message>
    <message>
        <source>margins</source>
        <translation>margens</translation>
    </message>
    <message>
        <source>copies</source>
        <translation>cópias</translation>
    </message>
    <message>
        <source>sides</source>
        <translation>frente e verso</translation>
    </message>
    <message>
        <source>The printer setup kept for the report &quot;%1&quot; could not be read (%2) and is ignored; choose it again in Printer Setup.</source>
        <translation>A configuração de impressão guardada para o relatório &quot;%1&quot; não pôde ser lida (%2) e foi ignorada; escolha-a de novo em Configurar impressora.</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; chosen for this report is no longer available. %2</source>
        <translation>A impressora &quot;%1&quot; escolhida para este relatório não está mais disponível. %2</translation>
    </message>
    <message>
        <source>The system has no default printer: choose one in the print dialog.</source>
        <translation>O sistema não tem impressora padrão: escolha uma no diálogo de impressão.</translation>
    </message>
    <message>
        <source>The system&apos;s default printer, &quot;%1&quot;, is offered instead.</source>
        <translation>A impressora padrão do sistema, &quot;%1&quot;, é oferecida no lugar.</translation>
    </message>
</context>
<context>
    <name>report::ReportDirectory</name>
    <message>
        <source>&apos;%1&apos; is not a report title: a title may not be empty, start with a dot or hold / or \.</source>
        <translation>&apos;%1&apos; não é um título de relatório: o título não pode ser vazio, começar com ponto nem conter / ou \.</translation>
    </message>
    <message>
        <source>%1: cannot be written (%2)</source>
        <translation>%1: não pode ser gravado (%2)</translation>
    </message>
</context>
<context>
    <name>report::ReportEditor</name>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Título:</translation>
    </message>
    <message>
        <source>A4</source>
        <translation>A4</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Carta</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Ofício</translation>
    </message>
    <message>
        <source>&amp;Paper:</source>
        <translation>&amp;Papel:</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Retrato</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paisagem</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>&amp;Orientação:</translation>
    </message>
    <message>
        <source>Left margin (mm):</source>
        <translation>Margem esquerda (mm):</translation>
    </message>
    <message>
        <source>Top margin (mm):</source>
        <translation>Margem superior (mm):</translation>
    </message>
    <message>
        <source>Right margin (mm):</source>
        <translation>Margem direita (mm):</translation>
    </message>
    <message>
        <source>Bottom margin (mm):</source>
        <translation>Margem inferior (mm):</translation>
    </message>
    <message>
        <source>&amp;Query:</source>
        <translation>&amp;Consulta:</translation>
    </message>
    <message>
        <source>Parameters:</source>
        <translation>Parâmetros:</translation>
    </message>
    <message>
        <source>&amp;Test</source>
        <translation>&amp;Testar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salvar</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 (not declared)</source>
        <translation>%1 (não declarado)</translation>
    </message>
    <message>
        <source>, list of keys</source>
        <translation>, lista de chaves</translation>
    </message>
    <message>
        <source>none</source>
        <translation>nenhum</translation>
    </message>
    <message>
        <source>The preview was stopped.</source>
        <translation>A prévia foi interrompida.</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s); the first %1 below.</source>
        <translation>
            <numerusform>%n linha; as primeiras %1 abaixo.</numerusform>
            <numerusform>%n linhas; as primeiras %1 abaixo.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s).</source>
        <translation>
            <numerusform>%n linha.</numerusform>
            <numerusform>%n linhas.</numerusform>
        </translation>
    </message>
    <message>
        <source>The report cannot be saved: its query does not run.
%1</source>
        <translation>O relatório não pode ser salvo: a consulta não roda.
%1</translation>
    </message>
    <message>
        <source>The report cannot be saved: the column &quot;%1&quot; shows the field &quot;%2&quot;, which the query does not return.</source>
        <translation>O relatório não pode ser salvo: a coluna &quot;%1&quot; mostra o campo &quot;%2&quot;, que a consulta não devolve.</translation>
    </message>
    <message>
        <source>The report screen was closed: its filters are gone, and the query has no values to run with.</source>
        <translation>A tela do relatório foi fechada: sem os seus filtros, a consulta não tem valores com que rodar.</translation>
    </message>
    <message>
        <source>Edit report: %1</source>
        <translation>Editar relatório: %1</translation>
    </message>
    <message>
        <source>The changes to &quot;%1&quot; are not saved. Close and lose them?</source>
        <translation>As alterações de &quot;%1&quot; não foram salvas. Fechar e perdê-las?</translation>
    </message>
    <message>
        <source>No rows.</source>
        <translation>Nenhuma linha.</translation>
    </message>
    <message>
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Caption</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Width (mm)</source>
        <translation>Largura (mm)</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Alinhamento</translation>
    </message>
    <message>
        <source>Alt+Up and Alt+Down move the current column.</source>
        <translation>Alt+Seta para cima e Alt+Seta para baixo movem a coluna atual.</translation>
    </message>
    <message>
        <source>Columns:</source>
        <translation>Colunas:</translation>
    </message>
    <message>
        <source>&amp;Add fields...</source>
        <translation>&amp;Adicionar campos...</translation>
    </message>
    <message>
        <source>&amp;Remove column</source>
        <translation>&amp;Remover coluna</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Every field of the query is a column already.</source>
        <translation>Todos os campos da consulta já são colunas.</translation>
    </message>
    <message>
        <source>Fields to add</source>
        <translation>Campos a adicionar</translation>
    </message>
</context>
<context>
    <name>report::ReportFindBar</name>
    <message>
        <source>Find</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <source>Find a text in the report (Ctrl+F)</source>
        <translation>Localiza um texto no relatório (Ctrl+F)</translation>
    </message>
    <message>
        <source>Text to find</source>
        <translation>Texto a localizar</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Localizar:</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próximo</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Text not found.</source>
        <translation>Texto não encontrado.</translation>
    </message>
</context>
<context>
    <name>report::ReportLayout</name>
    <message>
        <source>The group footer &apos;%1&apos; has no group header for &apos;%2&apos;.</source>
        <translation>O rodapé de grupo &apos;%1&apos; não tem cabeçalho de grupo para &apos;%2&apos;.</translation>
    </message>
    <message>
        <source>The report element &apos;%1&apos; names the column &apos;%2&apos;, which the query does not give.</source>
        <translation>O elemento &apos;%1&apos; do relatório usa a coluna &apos;%2&apos;, que a consulta não traz. Corrija o relatório.</translation>
    </message>
    <message>
        <source>The total &apos;%1&apos; sums no field.</source>
        <translation>O total &apos;%1&apos; não soma nenhum campo. Informe o campo no relatório.</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation>(continuação)</translation>
    </message>
</context>
<context>
    <name>report::ReportPreview</name>
    <message>
        <source>Preview: %1</source>
        <translation>Visualização: %1</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Primeira</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Go to page</source>
        <translation>Ir para a página</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Próxima</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Última</translation>
    </message>
    <message>
        <source>Page width</source>
        <translation>Largura da página</translation>
    </message>
    <message>
        <source>Whole page</source>
        <translation>Página inteira</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimir...</translation>
    </message>
    <message>
        <source>Export PDF...</source>
        <translation>Exportar PDF...</translation>
    </message>
    <message>
        <source> of %1 </source>
        <translation> de %1 </translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The report stopped before its end; the %1 pages laid out are kept.

%2</source>
        <translation>O relatório parou antes do fim; as %1 páginas já geradas foram mantidas.

%2</translation>
    </message>
    <message>
        <source>Laying out... %1 pages</source>
        <translation>Gerando... %1 páginas</translation>
    </message>
    <message>
        <source>The printer did not start; check that it is connected and try again.</source>
        <translation>A impressora não começou a imprimir; verifique se ela está conectada e tente de novo.</translation>
    </message>
    <message>
        <source>Writing the PDF... page %1 of %2</source>
        <translation>Gravando o PDF... página %1 de %2</translation>
    </message>
    <message>
        <source>Printing... page %1 of %2</source>
        <translation>Imprimindo... página %1 de %2</translation>
    </message>
    <message>
        <source>Report interrupted: %1 pages of an unknown total</source>
        <translation>Relatório interrompido: %1 páginas de um total desconhecido</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>Exportar CSV...</translation>
    </message>
    <message>
        <source>Export XLSX...</source>
        <translation>Exportar XLSX...</translation>
    </message>
    <message>
        <source>The rows of this preview were not kept; run the report again to export it.</source>
        <translation>As linhas desta visualização não foram guardadas; gere o relatório de novo para exportá-lo.</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Exportar CSV</translation>
    </message>
    <message>
        <source>Export XLSX</source>
        <translation>Exportar XLSX</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Spreadsheets (*.xlsx)</source>
        <translation>Planilhas (*.xlsx)</translation>
    </message>
</context>
<context>
    <name>report::ReportRender</name>
    <message>
        <source>The PDF &apos;%1&apos; could not be written: %2</source>
        <translation>Não foi possível gravar o PDF &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>the page could not be compressed</source>
        <translation>a página não pôde ser compactada</translation>
    </message>
    <message>
        <source>no font file for the family &apos;%1&apos; nor for DejaVu Sans; install the fonts-dejavu-core package</source>
        <translation>não há arquivo de fonte para a família &apos;%1&apos; nem para DejaVu Sans; instale o pacote fonts-dejavu-core</translation>
    </message>
    <message>
        <source>the font library did not start</source>
        <translation>a biblioteca de fontes não iniciou</translation>
    </message>
    <message>
        <source>the font file &apos;%1&apos; could not be read</source>
        <translation>não foi possível ler o arquivo de fonte &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the font file &apos;%1&apos; could not be embedded</source>
        <translation>não foi possível incorporar o arquivo de fonte &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the number %1 cannot be written into a PDF</source>
        <translation>o número %1 não pode ser gravado num PDF</translation>
    </message>
</context>
<context>
    <name>report::ReportRun</name>
    <message>
        <source>Laying out... %1 pages</source>
        <translation>Gerando... %1 páginas</translation>
    </message>
    <message>
        <source>Reading... %1 rows</source>
        <translation>Lendo... %1 linhas</translation>
    </message>
</context>
<context>
    <name>report::TReportDefinition</name>
    <message>
        <source>&apos;%1&apos; is not a report definition (TReportDefinition)</source>
        <translation>&apos;%1&apos; não é uma definição de relatório (TReportDefinition)</translation>
    </message>
    <message>
        <source>the report has no query (TReportQuery)</source>
        <translation>o relatório não tem consulta (TReportQuery)</translation>
    </message>
    <message>
        <source>the group band &apos;%1&apos; has no GroupExpression</source>
        <translation>a banda de grupo &apos;%1&apos; não tem GroupExpression</translation>
    </message>
    <message>
        <source>the band &apos;%1&apos; has no height</source>
        <translation>a banda &apos;%1&apos; não tem altura</translation>
    </message>
    <message>
        <source>%1: cannot be read (%2)</source>
        <translation>%1: não pode ser lido (%2)</translation>
    </message>
    <message>
        <source>the report has more than %1 bands</source>
        <translation>o relatório tem mais de %1 faixas</translation>
    </message>
    <message>
        <source>the report has more than %1 elements (band &apos;%2&apos;)</source>
        <translation>o relatório tem mais de %1 elementos (faixa &apos;%2&apos;)</translation>
    </message>
    <message>
        <source>the margin %1 is negative (%2 mm)</source>
        <translation>a margem %1 é negativa (%2 mm)</translation>
    </message>
    <message>
        <source>the left and right margins (%1 and %2 mm) leave no room on a sheet %3 mm wide</source>
        <translation>as margens esquerda e direita (%1 e %2 mm) não deixam espaço numa folha de %3 mm de largura</translation>
    </message>
    <message>
        <source>the top and bottom margins (%1 and %2 mm) leave no room on a sheet %3 mm high</source>
        <translation>as margens superior e inferior (%1 e %2 mm) não deixam espaço numa folha de %3 mm de altura</translation>
    </message>
    <message>
        <source>the band &apos;%1&apos; is %2 mm high, more than the page holds (%3 mm)</source>
        <translation>a faixa &apos;%1&apos; tem %2 mm de altura, mais do que cabe na página (%3 mm)</translation>
    </message>
    <message>
        <source>the band &apos;%1&apos; has more than %2 elements</source>
        <translation>a faixa &apos;%1&apos; tem mais de %2 elementos</translation>
    </message>
    <message>
        <source>the element &apos;%1&apos; (Left = %2, Width = %3 mm) does not fit the sheet: the band starts at %4 mm and the sheet reaches %5 mm</source>
        <translation>o elemento &apos;%1&apos; (Left = %2, Width = %3 mm) não cabe na folha: a faixa começa em %4 mm e a folha alcança %5 mm</translation>
    </message>
    <message>
        <source>the element &apos;%1&apos; (Top = %2, Height = %3 mm) does not fit a sheet reaching %4 mm</source>
        <translation>o elemento &apos;%1&apos; (Top = %2, Height = %3 mm) não cabe numa folha que alcança %4 mm</translation>
    </message>
    <message>
        <source>the font size of &apos;%1&apos; is %2 points; it goes from %3 to %4</source>
        <translation>o tamanho da fonte de &apos;%1&apos; é %2 pontos; ele vai de %3 a %4</translation>
    </message>
    <message>
        <source>the %1 of &apos;%2&apos; has %3 characters, more than %4</source>
        <translation>%1 de &apos;%2&apos; tem %3 caracteres, mais que %4</translation>
    </message>
    <message>
        <source>MaxLines of &apos;%1&apos; is %2; it goes from 1 to %3</source>
        <translation>MaxLines de &apos;%1&apos; é %2; vai de 1 a %3</translation>
    </message>
    <message>
        <source>%1 of &apos;%2&apos; is %3 mm; it goes from 0 to %4 mm</source>
        <translation>%1 de &apos;%2&apos; é %3 mm; vai de 0 a %4 mm</translation>
    </message>
    <message>
        <source>every row of data prints %1 elements with the bands around it, more than %2 (a fixed text counts once more for every %3 characters)</source>
        <translation>cada linha de dados imprime %1 elementos com as faixas que a acompanham, mais que %2 (um texto fixo conta mais uma vez a cada %3 caracteres)</translation>
    </message>
    <message>
        <source>the list parameter %1 is not used in the query</source>
        <translation>o parâmetro de lista %1 não é usado na consulta</translation>
    </message>
    <message>
        <source>a second band of type %1 (&apos;%2&apos;); the report takes one, &apos;%3&apos;</source>
        <translation>uma segunda faixa do tipo %1 (&apos;%2&apos;); o relatório aceita uma só, &apos;%3&apos;</translation>
    </message>
    <message>
        <source>a second group header for %1 (&apos;%2&apos;)</source>
        <translation>um segundo cabeçalho de grupo para %1 (&apos;%2&apos;)</translation>
    </message>
    <message>
        <source>a second group footer for %1 (&apos;%2&apos;)</source>
        <translation>um segundo rodapé de grupo para %1 (&apos;%2&apos;)</translation>
    </message>
    <message>
        <source>the group footer &apos;%1&apos; has no group header for %2</source>
        <translation>o rodapé de grupo &apos;%1&apos; não tem cabeçalho de grupo para %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; names no column (FieldName)</source>
        <translation>&apos;%1&apos; não indica coluna alguma (FieldName)</translation>
    </message>
</context>
<context>
    <name>report::TReportDesignerDialog</name>
    <message>
        <source>Parameter &apos;%1&apos;: &apos;%2&apos; is not a date; type it as dd/mm/yyyy.</source>
        <translation>Parâmetro &apos;%1&apos;: &apos;%2&apos; não é uma data; digite-a como dd/mm/aaaa.</translation>
    </message>
    <message>
        <source>Report parameters</source>
        <translation>Parâmetros do relatório</translation>
    </message>
    <message>
        <source>The report has no query.</source>
        <translation>O relatório não tem consulta.</translation>
    </message>
    <message>
        <source>No database is connected to run the report.</source>
        <translation>Nenhum banco de dados está conectado para executar o relatório.</translation>
    </message>
    <message>
        <source>The report needs a value for: %1.</source>
        <translation>O relatório precisa de valor para: %1.</translation>
    </message>
    <message>
        <source>The report&apos;s query failed: %1</source>
        <translation>A consulta do relatório falhou: %1</translation>
    </message>
</context>
<context>
    <name>report::TableExport</name>
    <message>
        <source>the spreadsheet could not be started</source>
        <translation>a planilha não pôde ser iniciada</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Relatório</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>Não foi possível gravar %1: %2</translation>
    </message>
    <message>
        <source>The rows kept for export are gone.</source>
        <translation>As linhas guardadas para a exportação não existem mais.</translation>
    </message>
    <message>
        <source>The rows kept for export could not be read.</source>
        <translation>Não foi possível ler as linhas guardadas para a exportação.</translation>
    </message>
</context>
<context>
    <name>vcl::Streaming</name>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, linha %2: %3</translation>
    </message>
</context>
</TS>
