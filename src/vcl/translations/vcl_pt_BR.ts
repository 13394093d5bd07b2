<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>vcl::Classes</name>
    <message>
        <source>A component named &apos;%1&apos; already exists</source>
        <translation>Já existe um componente chamado &apos;%1&apos;.</translation>
    </message>
</context>
<context>
    <name>vcl::DateUtils</name>
    <message>
        <source>%1 is not a date: dates run from 01/01/0001 to 31/12/9999.</source>
        <translation>%1 não é uma data: as datas vão de 01/01/0001 a 31/12/9999.</translation>
    </message>
</context>
<context>
    <name>vcl::Dialogs</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Left margin (mm)</source>
        <translation>Margem esquerda (mm)</translation>
    </message>
    <message>
        <source>Top margin (mm)</source>
        <translation>Margem superior (mm)</translation>
    </message>
    <message>
        <source>Right margin (mm)</source>
        <translation>Margem direita (mm)</translation>
    </message>
    <message>
        <source>Bottom margin (mm)</source>
        <translation>Margem inferior (mm)</translation>
    </message>
    <message>
        <source>Page setup</source>
        <translation>Configurar página</translation>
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
        <source>Paper</source>
        <translation>Papel</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientação</translation>
    </message>
</context>
<context>
    <name>vcl::Packages</name>
    <message>
        <source>unknown error</source>
        <translation>erro desconhecido</translation>
    </message>
    <message>
        <source>The package&apos;s file cannot be found from its own code.</source>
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
<context>
    <name>vcl::ParamBinding</name>
    <message>
        <source>Parameter &apos;%1&apos;: the text holds a null character (code 0), which cannot go to the database. Delete that character from the value and try again.</source>
        <translation>Parâmetro &apos;%1&apos;: o texto tem um caractere nulo (código 0), que não pode ir ao banco de dados. Apague esse caractere do valor e tente de novo.</translation>
    </message>
    <message>
        <source>Parameter &apos;%1&apos;: %2</source>
        <translation>Parâmetro &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date.</source>
        <translation>&apos;%1&apos; não é uma data.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a whole number.</source>
        <translation>&apos;%1&apos; não é um número inteiro.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number.</source>
        <translation>&apos;%1&apos; não é um número.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is neither true nor false.</source>
        <translation>&apos;%1&apos; não é verdadeiro nem falso.</translation>
    </message>
    <message>
        <source>Parameter &apos;%1&apos;: the selection must be keys in quotes separated by commas, as &apos;001&apos;,&apos;017&apos;.</source>
        <translation>Parâmetro &apos;%1&apos;: a seleção deve ter as chaves entre apóstrofos, separadas por vírgulas, como &apos;001&apos;,&apos;017&apos;.</translation>
    </message>
    <message>
        <source>%1: the parameter &apos;%2&apos; was not declared.</source>
        <translation>%1: o parâmetro &apos;%2&apos; não foi declarado.</translation>
    </message>
    <message>
        <source>The parameter &apos;%1&apos; was not declared.</source>
        <translation>O parâmetro &apos;%1&apos; não foi declarado.</translation>
    </message>
    <message>
        <source>%1: the parameter &apos;%2&apos; has no value.</source>
        <translation>%1: o parâmetro &apos;%2&apos; não tem valor.</translation>
    </message>
    <message>
        <source>The parameter &apos;%1&apos; has no value.</source>
        <translation>O parâmetro &apos;%1&apos; está sem valor.</translation>
    </message>
    <message>
        <source>The list parameter &apos;%1&apos; must stand alone inside IN (...).</source>
        <translation>O parâmetro de lista &apos;%1&apos; deve estar sozinho dentro de IN (...). Corrija a consulta do relatório.</translation>
    </message>
</context>
<context>
    <name>vcl::PickDialog</name>
    <message>
        <source>Filter (paste a column of codes to mark them)</source>
        <translation>Filtrar (cole uma coluna de códigos para marcá-los)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Todos</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Nenhum</translation>
    </message>
    <message>
        <source>&amp;Invert</source>
        <translation>&amp;Inverter</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Procurando...</translation>
    </message>
    <message>
        <source>No row contains the text searched for.</source>
        <translation>Nenhuma linha contém o texto procurado.</translation>
    </message>
    <message>
        <source>%L1 of %L2 marked</source>
        <translation>%L1 de %L2 marcados</translation>
    </message>
    <message numerus="yes">
        <source>%Ln row(s) found</source>
        <translation>
            <numerusform>%Ln linha encontrada</numerusform>
            <numerusform>%Ln linhas encontradas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln row(s)</source>
        <translation>
            <numerusform>%Ln linha</numerusform>
            <numerusform>%Ln linhas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n pasted code(s) marked.</source>
        <translation>
            <numerusform>%n código colado marcado.</numerusform>
            <numerusform>%n códigos colados marcados.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> and %n more</source>
        <translation>
            <numerusform> e mais %n</numerusform>
            <numerusform> e mais %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not in the list: %1</source>
        <translation>
            <numerusform>%n não está na lista: %1</numerusform>
            <numerusform>%n não estão na lista: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No pasted code is in the list: %1</source>
        <translation>Nenhum código colado está na lista: %1</translation>
    </message>
    <message numerus="yes">
        <source>Loading... %Ln row(s) read</source>
        <translation>
            <numerusform>Carregando... %Ln linha lida</numerusform>
            <numerusform>Carregando... %Ln linhas lidas</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vcl::PickViewModel</name>
    <message>
        <source>Loading...</source>
        <translation>Carregando...</translation>
    </message>
</context>
<context>
    <name>vcl::Streaming</name>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, linha %2: %3</translation>
    </message>
    <message>
        <source>expected &apos;object&apos;, &apos;inherited&apos; or &apos;inline&apos;, found %1</source>
        <translation>esperava-se &apos;object&apos;, &apos;inherited&apos; ou &apos;inline&apos;, mas veio %1</translation>
    </message>
    <message>
        <source>unexpected %1 after the final &apos;end&apos;</source>
        <translation>%1 inesperado depois do &apos;end&apos; final</translation>
    </message>
    <message>
        <source>the end of the text</source>
        <translation>o fim do texto</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>um texto</translation>
    </message>
    <message>
        <source>number out of range</source>
        <translation>número fora do intervalo</translation>
    </message>
    <message>
        <source>expected hexadecimal digits after &apos;$&apos;</source>
        <translation>esperavam-se dígitos hexadecimais depois de &apos;$&apos;</translation>
    </message>
    <message>
        <source>invalid number &apos;%1&apos;</source>
        <translation>número inválido &apos;%1&apos;</translation>
    </message>
    <message>
        <source>number out of range: %1</source>
        <translation>número fora do intervalo: %1</translation>
    </message>
    <message>
        <source>unterminated string</source>
        <translation>texto sem o apóstrofo final</translation>
    </message>
    <message>
        <source>character code out of range</source>
        <translation>código de caractere fora do intervalo</translation>
    </message>
    <message>
        <source>expected a character code after &apos;#&apos;</source>
        <translation>esperava-se um código de caractere depois de &apos;#&apos;</translation>
    </message>
    <message>
        <source>string longer than %1 characters</source>
        <translation>texto com mais de %1 caracteres</translation>
    </message>
    <message>
        <source>unterminated binary data: &apos;}&apos; expected</source>
        <translation>dados binários sem fim: falta &apos;}&apos;</translation>
    </message>
    <message>
        <source>binary data has an odd number of hexadecimal digits</source>
        <translation>os dados binários têm um número ímpar de dígitos hexadecimais</translation>
    </message>
    <message>
        <source>expected %1, found %2</source>
        <translation>esperava-se %1, mas veio %2</translation>
    </message>
    <message>
        <source>objects nested too deeply</source>
        <translation>objetos aninhados em níveis demais</translation>
    </message>
    <message>
        <source>a component name after &apos;%1&apos;</source>
        <translation>um nome de componente depois de &apos;%1&apos;</translation>
    </message>
    <message>
        <source>a class name after &apos;%1:&apos;</source>
        <translation>um nome de classe depois de &apos;%1:&apos;</translation>
    </message>
    <message>
        <source>invalid component name &apos;%1&apos;</source>
        <translation>nome de componente inválido &apos;%1&apos;</translation>
    </message>
    <message>
        <source>invalid class name &apos;%1&apos;</source>
        <translation>nome de classe inválido &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unexpected end of the text: &apos;end&apos; missing for &apos;%1&apos; of line %2</source>
        <translation>fim inesperado do texto: falta o &apos;end&apos; de &apos;%1&apos; da linha %2</translation>
    </message>
    <message>
        <source>expected a property name, &apos;object&apos; or &apos;end&apos;, found %1</source>
        <translation>esperava-se um nome de propriedade, &apos;object&apos; ou &apos;end&apos;, mas veio %1</translation>
    </message>
    <message>
        <source>expected &apos;=&apos; after property name &apos;%1&apos;</source>
        <translation>esperava-se &apos;=&apos; depois do nome da propriedade &apos;%1&apos;</translation>
    </message>
    <message>
        <source>expected a string after &apos;+&apos;, found %1</source>
        <translation>esperava-se um texto depois de &apos;+&apos;, mas veio %1</translation>
    </message>
    <message>
        <source>an identifier in the set of &apos;%1&apos;</source>
        <translation>um identificador no conjunto de &apos;%1&apos;</translation>
    </message>
    <message>
        <source>expected &apos;,&apos; or &apos;]&apos; in the set of &apos;%1&apos;, found %2</source>
        <translation>esperava-se &apos;,&apos; ou &apos;]&apos; no conjunto de &apos;%1&apos;, mas veio %2</translation>
    </message>
    <message>
        <source>unterminated list of &apos;%1&apos;: &apos;)&apos; expected</source>
        <translation>lista de &apos;%1&apos; sem fim: falta &apos;)&apos;</translation>
    </message>
    <message>
        <source>the list of &apos;%1&apos; holds only strings, found %2</source>
        <translation>a lista de &apos;%1&apos; só tem textos, mas veio %2</translation>
    </message>
    <message>
        <source>collections nested too deeply</source>
        <translation>coleções aninhadas em níveis demais</translation>
    </message>
    <message>
        <source>expected &apos;item&apos; or &apos;&gt;&apos; in the collection &apos;%1&apos;, found %2</source>
        <translation>esperava-se &apos;item&apos; ou &apos;&gt;&apos; na coleção &apos;%1&apos;, mas veio %2</translation>
    </message>
    <message>
        <source>&apos;end&apos; missing for an item of &apos;%1&apos;</source>
        <translation>falta o &apos;end&apos; de um item de &apos;%1&apos;</translation>
    </message>
    <message>
        <source>expected a property name or &apos;end&apos; in an item of &apos;%1&apos;, found %2</source>
        <translation>esperava-se um nome de propriedade ou &apos;end&apos; num item de &apos;%1&apos;, mas veio %2</translation>
    </message>
    <message>
        <source>expected a value for &apos;%1&apos;, found %2</source>
        <translation>esperava-se um valor para &apos;%1&apos;, mas veio %2</translation>
    </message>
    <message>
        <source>The number %1 cannot be written to a definition</source>
        <translation>O número %1 não pode ser gravado numa definição</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is a %2, but property &apos;%3&apos; takes a %4</source>
        <translation>&apos;%1&apos; é um %2, mas a propriedade &apos;%3&apos; recebe um %4</translation>
    </message>
    <message>
        <source>cannot set property &apos;%1&apos; to &apos;%2&apos;</source>
        <translation>não foi possível atribuir &apos;%2&apos; à propriedade &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the definition is of class &apos;%1&apos;, which &apos;%2&apos; (%3) does not derive from</source>
        <translation>a definição é da classe &apos;%1&apos;, da qual &apos;%2&apos; (%3) não deriva</translation>
    </message>
    <message>
        <source>inherited component &apos;%1&apos; does not exist</source>
        <translation>o componente herdado &apos;%1&apos; não existe</translation>
    </message>
    <message>
        <source>inherited component &apos;%1&apos; is a %2, not a %3</source>
        <translation>o componente herdado &apos;%1&apos; é um %2, não um %3</translation>
    </message>
    <message>
        <source>unknown class &apos;%1&apos;</source>
        <translation>classe desconhecida &apos;%1&apos;</translation>
    </message>
    <message>
        <source>class &apos;%1&apos; cannot be created</source>
        <translation>a classe &apos;%1&apos; não pode ser criada</translation>
    </message>
    <message>
        <source>control &apos;%1&apos; (%2) cannot be placed on %3, which is not a control</source>
        <translation>o controle &apos;%1&apos; (%2) não pode ser posto em %3, que não é um controle</translation>
    </message>
    <message>
        <source>a component named &apos;%1&apos; already exists</source>
        <translation>já existe um componente chamado &apos;%1&apos;</translation>
    </message>
    <message>
        <source>unknown property &apos;%1&apos; of %2</source>
        <translation>propriedade desconhecida &apos;%1&apos; de %2</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; of %2 has no properties of its own</source>
        <translation>a propriedade &apos;%1&apos; de %2 não tem propriedades próprias</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; of %2 is not set</source>
        <translation>a propriedade &apos;%1&apos; de %2 não está definida</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; takes %2</source>
        <translation>a propriedade &apos;%1&apos; recebe %2</translation>
    </message>
    <message>
        <source>cannot set property &apos;%1&apos; of %2</source>
        <translation>não foi possível atribuir a propriedade &apos;%1&apos; de %2</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; of %2 cannot be set</source>
        <translation>a propriedade &apos;%1&apos; de %2 não pode ser atribuída</translation>
    </message>
    <message>
        <source>unknown value &apos;%1&apos; for property &apos;%2&apos; of type %3</source>
        <translation>valor desconhecido &apos;%1&apos; para a propriedade &apos;%2&apos; do tipo %3</translation>
    </message>
    <message>
        <source>an integer</source>
        <translation>um número inteiro</translation>
    </message>
    <message>
        <source>value %1 is out of range for property &apos;%2&apos;</source>
        <translation>o valor %1 está fora do intervalo da propriedade &apos;%2&apos;</translation>
    </message>
    <message>
        <source>True or False</source>
        <translation>True ou False</translation>
    </message>
    <message>
        <source>the mask of property &apos;%1&apos; is longer than %2 characters</source>
        <translation>a máscara da propriedade &apos;%1&apos; tem mais de %2 caracteres</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>um número</translation>
    </message>
    <message>
        <source>a list of strings</source>
        <translation>uma lista de textos</translation>
    </message>
    <message>
        <source>binary data</source>
        <translation>dados binários</translation>
    </message>
    <message>
        <source>a component name</source>
        <translation>um nome de componente</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; of type %2 cannot be set from a definition</source>
        <translation>a propriedade &apos;%1&apos; do tipo %2 não pode ser atribuída por uma definição</translation>
    </message>
    <message>
        <source>a number, a string, True or False</source>
        <translation>um número, um texto, True ou False</translation>
    </message>
    <message>
        <source>value %1 is not one of the values of property &apos;%2&apos; (%3)</source>
        <translation>o valor %1 não é um dos valores da propriedade &apos;%2&apos; (%3)</translation>
    </message>
    <message>
        <source>value %1 holds flags that property &apos;%2&apos; (%3) does not have</source>
        <translation>o valor %1 tem indicadores que a propriedade &apos;%2&apos; (%3) não tem</translation>
    </message>
    <message>
        <source>unknown value &apos;%1&apos; for property &apos;%2&apos;</source>
        <translation>valor desconhecido &apos;%1&apos; para a propriedade &apos;%2&apos;</translation>
    </message>
    <message>
        <source>unknown value &apos;%1&apos; in the set of &apos;%2&apos;</source>
        <translation>valor desconhecido &apos;%1&apos; no conjunto de &apos;%2&apos;</translation>
    </message>
    <message>
        <source>a set</source>
        <translation>um conjunto</translation>
    </message>
    <message>
        <source>an identifier</source>
        <translation>um identificador</translation>
    </message>
    <message>
        <source>value %1 of property &apos;%2&apos; is outside the range a control can take (%3 to %4)</source>
        <translation>o valor %1 da propriedade &apos;%2&apos; está fora do intervalo que um controle aceita (%3 a %4)</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; = %2 puts the edge of %3 at %4, beyond the range a control can take</source>
        <translation>a propriedade &apos;%1&apos; = %2 põe a borda de %3 em %4, além do intervalo que um controle aceita</translation>
    </message>
    <message>
        <source>a collection &apos;&lt; item ... end &gt;&apos;</source>
        <translation>uma coleção &apos;&lt; item ... end &gt;&apos;</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; of %2 takes no items</source>
        <translation>a propriedade &apos;%1&apos; de %2 não recebe itens</translation>
    </message>
    <message>
        <source>event &apos;%1&apos; takes the name of a handler</source>
        <translation>o evento &apos;%1&apos; recebe o nome de um tratador</translation>
    </message>
    <message>
        <source>handler &apos;%1&apos; for event &apos;%2&apos; does not exist in class %3</source>
        <translation>o tratador &apos;%1&apos; do evento &apos;%2&apos; não existe na classe %3</translation>
    </message>
    <message>
        <source>handler &apos;%1&apos; of class %2 has the wrong parameters for event &apos;%3&apos; (%4 expected)</source>
        <translation>o tratador &apos;%1&apos; da classe %2 tem os parâmetros errados para o evento &apos;%3&apos; (esperava-se %4)</translation>
    </message>
    <message>
        <source>unknown component &apos;%1&apos;</source>
        <translation>componente desconhecido &apos;%1&apos;</translation>
    </message>
    <message>
        <source>the definition is longer than %1 characters</source>
        <translation>a definição tem mais de %1 caracteres</translation>
    </message>
    <message>
        <source>%1: no form or data module to read the definition into</source>
        <translation>%1: não há formulário nem módulo de dados onde ler a definição</translation>
    </message>
    <message>
        <source>Cannot read the definition &apos;%1&apos;: %2</source>
        <translation>Não foi possível ler a definição &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>property &apos;%1&apos; of %2 is not supported: only its default value %3 is accepted</source>
        <translation>a propriedade &apos;%1&apos; de %2 não é suportada: só se aceita o valor padrão %3</translation>
    </message>
    <message>
        <source>unexpected character %1</source>
        <translation>caractere inesperado %1</translation>
    </message>
    <message>
        <source>invalid character %1 in binary data</source>
        <translation>caractere inválido %1 nos dados binários</translation>
    </message>
</context>
<context>
    <name>vcl::SysUtils</name>
    <message>
        <source>Operation aborted</source>
        <translation>Operação cancelada</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
</context>
<context>
    <name>vcl::TBitmap</name>
    <message>
        <source>The image data is neither a BMP nor a PNG file.</source>
        <translation>Os dados da imagem não são um arquivo BMP nem PNG.</translation>
    </message>
    <message>
        <source>The BMP image data is incomplete: %1 bytes of %2.</source>
        <translation>Os dados da imagem BMP estão incompletos: %1 bytes de %2.</translation>
    </message>
    <message>
        <source>The image data cannot be read: %1.</source>
        <translation>Os dados da imagem não podem ser lidos: %1.</translation>
    </message>
</context>
<context>
    <name>vcl::TDataSet</name>
    <message>
        <source>Field &apos;%1&apos; not found.</source>
        <translation>Campo &apos;%1&apos; não encontrado.</translation>
    </message>
    <message>
        <source>%1: field &apos;%2&apos; not found.</source>
        <translation>%1: campo &apos;%2&apos; não encontrado.</translation>
    </message>
</context>
<context>
    <name>vcl::TForm</name>
    <message>
        <source>%1: the definitions create no %2 named &apos;%3&apos;</source>
        <translation>%1: as definições não criam nenhum %2 chamado &apos;%3&apos;</translation>
    </message>
</context>
<context>
    <name>vcl::TParam</name>
    <message>
        <source>Parameter &apos;%1&apos;: %2</source>
        <translation>Parâmetro &apos;%1&apos;: %2</translation>
    </message>
</context>
<context>
    <name>vcl::TParams</name>
    <message>
        <source>Parameter &apos;%1&apos; not found.</source>
        <translation>Parâmetro &apos;%1&apos; não encontrado.</translation>
    </message>
</context>
</TS>
