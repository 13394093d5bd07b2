object frmDadosGerRel: TfrmDadosGerRel
  Left = 300
  Top = 150
  BorderStyle = bsSingle
  Caption = 'Relatório'
  ClientHeight = 370
  ClientWidth = 321
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsMDIChild
  OldCreateOrder = False
  Position = poDesigned
  ShowHint = True
  Visible = False
  OnClose = FormClose
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object panMenu: TPanel
    Left = 0
    Top = 0
    Width = 321
    Height = 27
    BevelOuter = bvNone
    TabOrder = 1
    object sbtPreview: TButtonFlat
      Left = 2
      Top = 2
      Width = 23
      Height = 23
      Hint = 'Visualizar'
      OnClick = sbtPreviewClick
    end
    object sbtPrint: TButtonFlat
      Left = 25
      Top = 2
      Width = 23
      Height = 23
      Hint = 'Imprimir'
      OnClick = sbtPrintClick
    end
    object sbtSalvarComo: TButtonFlat
      Left = 48
      Top = 2
      Width = 23
      Height = 23
      Hint = 'Salvar como'
      OnClick = sbtSalvarComoClick
    end
    object sbtReportEdit: TButtonFlat
      Left = 71
      Top = 2
      Width = 23
      Height = 23
      Hint = 'Editar relatório'
      OnClick = sbtReportEditClick
    end
    object sbtConfigImpr: TButtonFlat
      Left = 94
      Top = 2
      Width = 23
      Height = 23
      Hint = 'Configurar impressora'
      OnClick = sbtConfigImprClick
    end
    object lblCodRel: TLabel
      Left = 214
      Top = 7
      Width = 40
      Height = 13
      AutoSize = False
      Caption = 'REL000'
    end
    object lblCodTela: TLabel
      Left = 262
      Top = 7
      Width = 56
      Height = 13
      AutoSize = False
      Caption = 'TELA0000'
    end
  end
  object grbDadosRel: TGroupBox
    Left = 0
    Top = 27
    Width = 321
    Height = 343
    TabOrder = 0
    object bvlSeparator: TBevel
      Left = 2
      Top = 42
      Width = 317
      Height = 2
      Shape = bsTopLine
    end
    object panRelat: TPanel
      Left = 2
      Top = 12
      Width = 317
      Height = 28
      BevelOuter = bvNone
      TabOrder = 0
      object cbbReportNames: TComboBox
        Left = 4
        Top = 3
        Width = 250
        Height = 21
        Style = csDropDownList
        TabOrder = 0
      end
    end
  end
  object msgPadrao: TMessages
    Left = 8
    Top = 300
    Messages.Strings = (
      'Arq_Rel_Err|O arquivo contendo a definição do relatório de código '#39'%s'#39' não foi encontrado no diretório '#39'%s'#39'.'
      'NovoCaption|Título do relatório'
      'NovoPrompt|Informe o título do relatório:')
  end
  object msgMensagens: TMessages
    Left = 40
    Top = 300
  end
  object ppmEditReport: TPopupMenu
    Left = 72
    Top = 300
  end
  object rpddPadrao: TReportDesignerDialog
    Left = 104
    Top = 300
  end
  object netQRDesign: TNetConnection
    Left = 136
    Top = 300
  end
end
