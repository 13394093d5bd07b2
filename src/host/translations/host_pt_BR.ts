<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
    <context>
        <name>host::TBtnPesquisa</name>
        <message>
            <source>%1: there is no data set to search.</source>
            <translation>%1: nenhum conjunto de dados para pesquisar.</translation>
        </message>
    </context>
    <context>
        <name>host::TfrmDadosGerRel</name>
        <message>
            <source>%1: the report engine is not installed yet.</source>
            <translation>%1: o mecanismo de relatórios ainda não está instalado.</translation>
        </message>
        <message>
            <source>Preview</source>
            <translation>Visualizar</translation>
        </message>
        <message>
            <source>Print</source>
            <translation>Imprimir</translation>
        </message>
        <message>
            <source>Save as</source>
            <translation>Salvar como</translation>
        </message>
        <message>
            <source>Edit report</source>
            <translation>Editar relatório</translation>
        </message>
        <message>
            <source>Printer setup</source>
            <translation>Configurar impressora</translation>
        </message>
    </context>
</TS>
