<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
    <context>
        <name>vcl::Classes</name>
        <message>
            <source>A component named '%1' already exists</source>
            <translation>Já existe um componente chamado '%1'.</translation>
        </message>
    </context>
    <context>
        <name>vcl::Packages</name>
        <message>
            <source>unknown error</source>
            <translation>erro desconhecido</translation>
        </message>
        <message>
            <source>The package's file cannot be found from its own code.</source>
            <translation>O arquivo do pacote não pode ser encontrado a partir do seu próprio código.</translation>
        </message>
        <message>
            <source>The package %1 was not found.</source>
            <translation>O pacote %1 não foi encontrado.</translation>
        </message>
        <message>
            <source>The package %1 could not be loaded: %2</source>
            <translation>Não foi possível carregar o pacote %1: %2</translation>
        </message>
        <message>
            <source>%1 is not a package: it lacks the entry points Initialize, Finalize and GetPackageInfoTable.</source>
            <translation>%1 não é um pacote: faltam-lhe os pontos de entrada Initialize, Finalize e GetPackageInfoTable.</translation>
        </message>
        <message>
            <source>The package %1 failed to initialize: %2</source>
            <translation>O pacote %1 falhou ao inicializar: %2</translation>
        </message>
        <message>
            <source>The package %1 failed to finalize: %2</source>
            <translation>O pacote %1 falhou ao finalizar: %2</translation>
        </message>
        <message>
            <source>The package %1 has no entry point %2.</source>
            <translation>O pacote %1 não tem o ponto de entrada %2.</translation>
        </message>
    </context>
</TS>
