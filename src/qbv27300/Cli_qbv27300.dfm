inherited frmConsOrca: TfrmConsOrca
  Left = 396
  Top = 185
  ActiveControl = medCdFilial
  Caption = 'Consulta Orçamento'
  ClientHeight = 370
  ClientWidth = 321
  FormStyle = fsMDIChild
  BorderStyle = bsSingle
  OldCreateOrder = True
  Visible = True
  PixelsPerInch = 96
  TextHeight = 13
  inherited lblCodTela: TLabel
    Width = 53
    Caption = 'QBV27300'
  end
  inherited grbDadosRel: TGroupBox
    Width = 321
    Height = 343
    inherited bvlSeparator: TBevel
      Width = 317
    end
    object lblFilial: TLabel
      Left = 6
      Top = 51
      Width = 30
      Height = 13
      AutoSize = False
      Caption = 'Filial'
      FocusControl = medCdFilial
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
    end
    inherited panRelat: TPanel
      Width = 317
      inherited cbbReportNames: TComboBox
        Width = 250
      end
    end
    object medCdFilial: TMaskEdit
      Left = 40
      Top = 48
      Width = 40
      Height = 21
      Color = clInfoBk
      Ctl3D = True
      EditMask = '>aaaa;0; '
      MaxLength = 4
      ParentCtl3D = False
      TabOrder = 1
      OnChange = medCdFilialChange
      OnExit = medCdFilialExit
    end
    object btnFilial: TBtnPesquisa
      Left = 83
      Top = 48
      Width = 21
      Height = 21
      Hint = 'Pesquisar'
      ParentShowHint = False
      Glyph.Data = {
        424D360400000000000036000000280000002000000010000000010010000000
        000000040000120B0000120B0000000000000000000018631863186318631863
        1863186318631863186318631863186318631863186318631863186318631863
        1863186318631863186318631863186318631863186318631863186318631863
        1863186318631863186318631863186308211863186318631863186318631863
        18631863186318631863186318631863524A1863186318631863186318631863
        1863186318631863186318631863082108210821186318631863186318631863
        1863186318631863186318631863524A524A524A186318631863186318631863
        1863186318631863186318630821082108211863186318631863186318631863
        186318631863186318631863524A524A524A1863186318631863186318631863
        1863186318631863186308210821082118631863186318631863186318631863
        18631863186318631863524A524A524A18631863186318631863186318638001
        8001800180018001082108210821186318631863186318631863186318633146
        3146314631463146524A524A524A186318631863186318631863186380018001
        8001FC7F80018001082108211863186318631863186318631863186331463146
        3146FF7F31463146524A524A186318631863186318631863186380018001FC7F
        FC7FFC7FFC7FFC7F80018001186318631863186318631863186331463146FF7F
        FF7FFF7FFF7FFF7F31463146186318631863186318631863186380018001FC7F
        FC7FFC7FFC7FFC7F80018001186318631863186318631863186331463146FF7F
        FF7FFF7FFF7FFF7F3146314618631863186318631863186318638001FC7FFC7F
        FC7FFC7FFC7FFC7FFC7F800118631863186318631863186318633146FF7FFF7F
        FF7FFF7FFF7FFF7FFF7F3146186318631863186318631863186380018001FC7F
        FC7FFC7FFC7FFC7F80018001186318631863186318631863186331463146FF7F
        FF7FFF7FFF7FFF7F31463146186318631863186318631863186380018001FC7F
        FC7FFC7FFC7FFC7F80018001186318631863186318631863186331463146FF7F
        FF7FFF7FFF7FFF7F314631461863186318631863186318631863186380018001
        8001FC7F80018001800118631863186318631863186318631863186331463146
        3146FF7F31463146314618631863186318631863186318631863186318638001
        8001800180018001186318631863186318631863186318631863186318633146
        3146314631463146186318631863186318631863186318631863186318631863
        1863186318631863186318631863186318631863186318631863186318631863
        1863186318631863186318631863186318631863186318631863186318631863
        1863186318631863186318631863186318631863186318631863186318631863
        18631863186318631863186318631863186318631863}
      NumGlyphs = 2
      Associate = medCdFilial
      Title = 'Filial'
      DataSource = dtsFilial
      EmptyError = 'Não há filial cadastrada.'
      OnAfterPesq = btnFilialAfterPesq
    end
    object edtNmFilial: TEdit
      Left = 107
      Top = 48
      Width = 208
      Height = 21
      Color = clBtnFace
      Ctl3D = True
      Enabled = False
      ParentCtl3D = False
      TabOrder = 8
    end
    object grbOrcamento: TGroupBox
      Left = 6
      Top = 70
      Width = 154
      Height = 79
      Caption = 'Nr. Orçamento'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 2
      object Label3: TLabel
        Left = 6
        Top = 26
        Width = 36
        Height = 13
        AutoSize = False
        Caption = 'de'
      end
      object Label4: TLabel
        Left = 6
        Top = 51
        Width = 36
        Height = 13
        AutoSize = False
        Caption = 'até'
      end
      object medDeIntervalo: TMaskEdit
        Left = 45
        Top = 23
        Width = 100
        Height = 21
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        MaxLength = 10
        ParentFont = False
        TabOrder = 0
        OnExit = medDeIntervaloExit
      end
      object medAteIntervalo: TMaskEdit
        Left = 45
        Top = 48
        Width = 100
        Height = 21
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        MaxLength = 10
        ParentFont = False
        TabOrder = 1
      end
    end
    object grbDtEvento: TGroupBox
      Left = 162
      Top = 70
      Width = 154
      Height = 79
      Caption = 'Data do Evento'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 3
      object Label1: TLabel
        Left = 6
        Top = 26
        Width = 36
        Height = 13
        AutoSize = False
        Caption = 'de'
      end
      object Label2: TLabel
        Left = 6
        Top = 51
        Width = 36
        Height = 13
        AutoSize = False
        Caption = 'até'
      end
      object depDeEvento: TDateEditPlus
        Left = 36
        Top = 23
        Width = 100
        Height = 21
        Color = clInfoBk
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        TabOrder = 0
        ValidDateColor = clBlue
        NomeSemana.Strings = (
          'Domingo'
          'Segunda'
          'Terça'
          'Quarta'
          'Quinta'
          'Sexta'
          'Sábado')
        SaveTime = False
        ButtonBitmap.Data = {
          424D360200000000000036000000280000001000000010000000010010000000
          000000020000120B0000120B0000000000000000000018631863186318631863
          1863186318631863186318631863186318631863186318630000000000000000
          0000000000000000000000000000000000000000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000104210421042
          1042104210421042104210421042104210420000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000104210421042
          1042104210421042104210421042104210420000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000006000600060
          0060006000600060006000600060006000600000186318630000006000600060
          0060006000600060006000600060006000600000186318630000006000600060
          0060006000600060006000600060006000600000186318631863186318630000
          1863186318631863186318630000186318631863186318631863186318631863
          18631863186318631863186318631863186318631863}
        OnExit = depDeEventoExit
      end
      object depAteEvento: TDateEditPlus
        Left = 36
        Top = 48
        Width = 100
        Height = 21
        Color = clInfoBk
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        TabOrder = 1
        ValidDateColor = clBlue
        NomeSemana.Strings = (
          'Domingo'
          'Segunda'
          'Terça'
          'Quarta'
          'Quinta'
          'Sexta'
          'Sábado')
        SaveTime = False
        ButtonBitmap.Data = {
          424D360200000000000036000000280000001000000010000000010010000000
          000000020000120B0000120B0000000000000000000018631863186318631863
          1863186318631863186318631863186318631863186318630000000000000000
          0000000000000000000000000000000000000000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000104210421042
          1042104210421042104210421042104210420000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000104210421042
          1042104210421042104210421042104210420000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000FF7FFF7F1042
          FF7FFF7F1042FF7FFF7F1042FF7FFF7FFF7F0000186318630000006000600060
          0060006000600060006000600060006000600000186318630000006000600060
          0060006000600060006000600060006000600000186318630000006000600060
          0060006000600060006000600060006000600000186318631863186318630000
          1863186318631863186318630000186318631863186318631863186318631863
          18631863186318631863186318631863186318631863}
        OnExit = depAteEventoExit
      end
    end
    object grbEvento: TGroupBox
      Left = 7
      Top = 149
      Width = 154
      Height = 79
      Caption = 'Tipo de Evento'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 4
      object rbtTTipoEven: TRadioButton
        Left = 6
        Top = 21
        Width = 67
        Height = 17
        Caption = 'Todos'
        Checked = True
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 0
        TabStop = True
        OnClick = rbtTTipoEvenClick
      end
      object rbtLTipoEven: TRadioButton
        Left = 6
        Top = 48
        Width = 51
        Height = 17
        Caption = 'Lista'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 1
        OnClick = rbtTTipoEvenClick
        OnKeyDown = rbtLTipoEvenKeyDown
      end
      object sbtTipoEven: TButtonFlat
        Left = 101
        Top = 45
        Width = 21
        Height = 21
        Hint = 'Pesquisar'
        Enabled = False
        Flat = True
        Glyph.Data = {
          424D360600000000000036040000280000002000000010000000010008000000
          000000020000120B0000120B00000001000000000000C0C0C000800000008383
          8300FFD0A000B1B1B10000408000939393000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000500000000000000000000000000000006000000000000000000000000
          0000050505000000000000000000000000000606060000000000000000000000
          0005050500000000000000000000000000060606000000000000000000000000
          0505050000000000000000000000000006060600000000000000010101010105
          0505000000000000000002020202020606060000000000000001010103010105
          0500000000000000000202020402020606000000000000000101030303030301
          0100000000000000020204040404040202000000000000000101030303030301
          0100000000000000020204040404040202000000000000000103030303030303
          0100000000000000020404040404040402000000000000000101030303030301
          0100000000000000020204040404040202000000000000000101030303030301
          0100000000000000020204040404040202000000000000000001010103010101
          0000000000000000000202020402020200000000000000000000010101010100
          0000000000000000000002020202020000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          00000000000000000000000000000000000000000000}
        NumGlyphs = 2
        ParentShowHint = False
        ShowHint = True
        OnClick = sbtTipoEvenClick
      end
      object lblQtTipoEven: TLabel
        Left = 24
        Top = 63
        Width = 126
        Height = 13
        AutoSize = False
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        ParentShowHint = False
        ShowHint = True
      end
    end
    object grbCliente: TGroupBox
      Left = 162
      Top = 149
      Width = 154
      Height = 79
      Caption = 'Cliente'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 5
      object rbtTCliente: TRadioButton
        Left = 6
        Top = 21
        Width = 67
        Height = 17
        Caption = 'Todos'
        Checked = True
        TabOrder = 0
        TabStop = True
        OnClick = rbtTClienteClick
      end
      object rbtLCliente: TRadioButton
        Left = 6
        Top = 48
        Width = 60
        Height = 17
        Caption = 'Lista'
        TabOrder = 1
        OnClick = rbtLClienteClick
        OnKeyDown = rbtLClienteKeyDown
      end
      object sbtCliente: TButtonFlat
        Left = 101
        Top = 45
        Width = 21
        Height = 21
        Hint = 'Pesquisar'
        Enabled = False
        Flat = True
        Glyph.Data = {
          424D360600000000000036040000280000002000000010000000010008000000
          000000020000120B0000120B00000001000000000000C0C0C000800000008383
          8300FFD0A000B1B1B10000408000939393000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000500000000000000000000000000000006000000000000000000000000
          0000050505000000000000000000000000000606060000000000000000000000
          0005050500000000000000000000000000060606000000000000000000000000
          0505050000000000000000000000000006060600000000000000010101010105
          0505000000000000000002020202020606060000000000000001010103010105
          0500000000000000000202020402020606000000000000000101030303030301
          0100000000000000020204040404040202000000000000000101030303030301
          0100000000000000020204040404040202000000000000000103030303030303
          0100000000000000020404040404040402000000000000000101030303030301
          0100000000000000020204040404040202000000000000000101030303030301
          0100000000000000020204040404040202000000000000000001010103010101
          0000000000000000000202020402020200000000000000000000010101010100
          0000000000000000000002020202020000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          00000000000000000000000000000000000000000000}
        NumGlyphs = 2
        ParentShowHint = False
        ShowHint = True
        OnClick = sbtClienteClick
      end
      object lblQtCliente: TLabel
        Left = 24
        Top = 63
        Width = 126
        Height = 13
        AutoSize = False
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        ParentFont = False
        ParentShowHint = False
        ShowHint = True
      end
    end
    object grbSituacao: TGroupBox
      Left = 6
      Top = 230
      Width = 309
      Height = 108
      Caption = 'Situação'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 6
      object chbPendente: TCheckBox
        Left = 6
        Top = 18
        Width = 117
        Height = 17
        Caption = 'Pendente'
        Checked = True
        State = cbChecked
        TabOrder = 0
      end
      object chbAprovado: TCheckBox
        Left = 166
        Top = 18
        Width = 117
        Height = 17
        Caption = 'Aprovado'
        TabOrder = 1
      end
      object chbFechado: TCheckBox
        Left = 7
        Top = 42
        Width = 117
        Height = 17
        Caption = 'Fechado'
        TabOrder = 2
      end
      object chbTotalmente: TCheckBox
        Left = 166
        Top = 64
        Width = 119
        Height = 17
        Caption = 'Exec. Totalmente'
        TabOrder = 5
      end
      object chbEncerrado: TCheckBox
        Left = 7
        Top = 88
        Width = 86
        Height = 17
        Caption = 'Encerrado'
        TabOrder = 6
      end
      object chbCancelado: TCheckBox
        Left = 166
        Top = 88
        Width = 93
        Height = 17
        Caption = 'Cancelado'
        TabOrder = 7
      end
      object chbProducao: TCheckBox
        Left = 166
        Top = 42
        Width = 113
        Height = 17
        Caption = 'Exec. Produção'
        TabOrder = 3
      end
      object chbMateriais: TCheckBox
        Left = 6
        Top = 64
        Width = 115
        Height = 17
        Caption = 'Exec. Materiais'
        TabOrder = 4
      end
    end
  end
  inherited panMenu: TPanel
    Width = 321
    inherited lblCodRel: TLabel
      Width = 41
      Caption = 'QBV273'
    end
  end
  inherited msgPadrao: TMessages
    Messages.Strings = (
      'Arq_Rel_Err|O arquivo contendo a definição do relatório de código '#39'%s'#39' não foi encontrado no diretório '#39'%s'#39'.'
      'NovoCaption|Título do relatório'
      'NovoPrompt|Informe o título do relatório:'
      'FILI_N_INF|Filial deve ser informada.'
      'FILI_N_CAD|Filial não cadastrada.'
      'Nive_N_Info|Nível não informado.'
      'Nivel_Subt|Nível p/ totalização deve estar entre 1 e '
      'DtEvenIni_inf|Data inicial do evento deve ser informada.'
      'DtEvenFin_inf|Data final do evento deve ser informada.'
      'DtIni>DtFin|Data inicial do evento deve ser menor ou igual a data final.'
      'CLIE|Cliente deve ser informado.'
      'Even|Tipo de evento deve ser informado.'
      'CLIENTE|Cliente'
      'EVENTO|Tipo de Evento'
      'Dt<0|A data deve ser maior que 30/12/1899.'
      'SITU_N_INF|Informe a situação do orçamento.')
  end
  inherited rpddPadrao: TReportDesignerDialog
    BeforeGetQueryParams = rpddPadraoBeforeGetQueryParams
  end
  object qryTipoEvento: TADOIBQuery
    ADOConnection = dtmDBGeral.adcGeral
    DataBase = dtmDBGeral.dtbGeral
    Transaction = dtmDBGeral.ibtGeral
    Active = False
    ADOLockType = ltReadOnly
    ADOCursorLocation = clUseClient
    ADOCursorType = ctKeyset
    ADOCacheSize = 1
    ADOMaxRecords = 0
    ADOMarshalOptions = moMarshalAll
    ADOExecuteOptions = []
    ADOEnableBCD = False
    ADOFiltered = False
    ADOPrepared = False
    ParamCheck = True
    CachedUpdates = False
    AutoCalcFields = True
    ObjectView = False
    Constraints = <>
    DataSource = dtsTipoEvento_
    SQL.Strings = (
      'SELECT '
      '   CDTIPOEVENTO, '
      '   NMTIPOEVENTO'
      'FROM'
      '   TIPOEVENTO'
      'ORDER BY'
      '   CDTIPOEVENTO, '
      '   NMTIPOEVENTO')
    Left = 8
    Top = 344
    object qryTipoEventoCDTIPOEVENTO: TADOIBStringField
      DisplayLabel = 'Código'
      FieldName = 'CDTIPOEVENTO'
      Size = 3
    end
    object qryTipoEventoNMTIPOEVENTO: TADOIBStringField
      DisplayLabel = 'Nome'
      FieldName = 'NMTIPOEVENTO'
      Size = 30
    end
  end
  object qryVdFilial: TADOIBQuery
    ADOConnection = dtmDBGeral.adcGeral
    DataBase = dtmDBGeral.dtbGeral
    Transaction = dtmDBGeral.ibtGeral
    Active = False
    ADOLockType = ltReadOnly
    ADOCursorLocation = clUseClient
    ADOCursorType = ctKeyset
    ADOCacheSize = 1
    ADOMaxRecords = 0
    ADOMarshalOptions = moMarshalAll
    ADOExecuteOptions = []
    ADOEnableBCD = False
    ADOFiltered = False
    ADOPrepared = False
    ParamCheck = True
    CachedUpdates = False
    AutoCalcFields = True
    ObjectView = False
    Constraints = <>
    SQL.Strings = (
      'SELECT CDFILIAL, NMFILIAL'
      'FROM FILIAL'
      'WHERE CDFILIAL = :P_CDFILIAL')
    Params = <
      item
        DataType = ftString
        Name = 'P_CDFILIAL'
        ParamType = ptUnknown
      end>
    Left = 40
    Top = 344
    object qryVdFilialCDFILIAL: TADOIBStringField
      FieldName = 'CDFILIAL'
      Visible = False
      Size = 4
    end
    object qryVdFilialNMFILIAL: TADOIBStringField
      FieldName = 'NMFILIAL'
      Visible = False
      Size = 30
    end
  end
  object qryFilial: TADOIBQuery
    ADOConnection = dtmDBGeral.adcGeral
    DataBase = dtmDBGeral.dtbGeral
    Transaction = dtmDBGeral.ibtGeral
    Active = False
    ADOLockType = ltReadOnly
    ADOCursorLocation = clUseClient
    ADOCursorType = ctKeyset
    ADOCacheSize = 1
    ADOMaxRecords = 0
    ADOMarshalOptions = moMarshalAll
    ADOExecuteOptions = []
    ADOEnableBCD = False
    ADOFiltered = False
    ADOPrepared = False
    ParamCheck = True
    CachedUpdates = False
    AutoCalcFields = True
    ObjectView = False
    Constraints = <>
    DataSource = dtsFilial
    SQL.Strings = (
      'SELECT CDFILIAL, NMFILIAL'
      'FROM FILIAL'
      'ORDER BY CDFILIAL')
    Left = 72
    Top = 344
    object qryFilialCDFILIAL: TADOIBStringField
      DisplayLabel = 'Código'
      FieldName = 'CDFILIAL'
      Size = 4
    end
    object qryFilialNMFILIAL: TADOIBStringField
      DisplayLabel = 'Nome'
      DisplayWidth = 50
      FieldName = 'NMFILIAL'
      Size = 30
    end
  end
  object qryCliente: TADOIBQuery
    ADOConnection = dtmDBGeral.adcGeral
    DataBase = dtmDBGeral.dtbGeral
    Transaction = dtmDBGeral.ibtGeral
    Active = False
    ADOLockType = ltReadOnly
    ADOCursorLocation = clUseClient
    ADOCursorType = ctKeyset
    ADOCacheSize = 1
    ADOMaxRecords = 0
    ADOMarshalOptions = moMarshalAll
    ADOExecuteOptions = []
    ADOEnableBCD = False
    ADOFiltered = False
    ADOPrepared = False
    ParamCheck = True
    CachedUpdates = False
    AutoCalcFields = True
    ObjectView = False
    Constraints = <>
    DataSource = dtsCliente_
    SQL.Strings = (
      'SELECT'
      '   C.CDCLIENTE , C.IDTPIJURCLIE, C.NRINSJURCLIE,'
      '   C.NMFANTCLIE, C.NMRAZSOCCLIE, P.NMPAIS, '
      '   M.SGESTADO  , M.NMMUNICIPIO , E.DSENDECLIE '
      'FROM'
      '   CLIENTE C, PAIS P, '
      '   MUNICIPIO M, ENDECLIE E'
      'WHERE '
      '   (C.CDCLIENTE   = E.CDCLIENTE  ) AND'
      '   (E.CDPAIS      = M.CDPAIS     ) AND'
      '   (E.SGESTADO    = M.SGESTADO   ) AND'
      '   (E.CDMUNICIPIO = M.CDMUNICIPIO) AND'
      '   (M.CDPAIS      = P.CDPAIS     ) AND'
      '   (IDTPENDECLIE  = '#39'P'#39')'
      'ORDER BY'
      '   NRINSJURCLIE')
    Left = 104
    Top = 344
    object qryClienteCDCLIENTE: TADOIBStringField
      FieldName = 'CDCLIENTE'
      Required = True
      Visible = False
      Size = 21
    end
    object qryClienteIDTPIJURCLIE: TADOIBStringField
      FieldName = 'IDTPIJURCLIE'
      Visible = False
      Size = 1
    end
    object qryClienteNRINSJURCLIE: TADOIBStringField
      DisplayLabel = 'Nr. Inscrição'
      FieldName = 'NRINSJURCLIE'
    end
    object qryClienteNMFANTCLIE: TADOIBStringField
      DisplayLabel = 'Nome'
      FieldName = 'NMFANTCLIE'
      Size = 50
    end
    object qryClienteNMRAZSOCCLIE: TADOIBStringField
      DisplayLabel = 'Razão Social'
      FieldName = 'NMRAZSOCCLIE'
      Size = 50
    end
    object qryClienteNMPAIS: TADOIBStringField
      DisplayLabel = 'País'
      FieldName = 'NMPAIS'
      Size = 30
    end
    object qryClienteSGESTADO: TADOIBStringField
      DisplayLabel = 'Estado'
      FieldName = 'SGESTADO'
      Required = True
      Size = 2
    end
    object qryClienteNMMUNICIPIO: TADOIBStringField
      DisplayLabel = 'Municipio'
      FieldName = 'NMMUNICIPIO'
      Size = 30
    end
    object qryClienteDSENDECLIE: TADOIBStringField
      DisplayLabel = 'Endereço'
      FieldName = 'DSENDECLIE'
      Size = 50
    end
  end
  object dtsTipoEvento_: TDataSource
    DataSet = qryTipoEvento.Query
    Left = 8
    Top = 376
  end
  object dtsFilial: TDataSource
    DataSet = qryFilial.Query
    Left = 72
    Top = 376
  end
  object dtsCliente_: TDataSource
    DataSet = qryCliente.Query
    Left = 104
    Top = 376
  end
end
